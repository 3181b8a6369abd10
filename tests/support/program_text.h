// The fixed texts of the two menu programs, one home for each: the tests that drive them through
// pipes, at a pseudo-terminal and at Wine's console build their expectations from these, and the
// hostile-input sweep takes its vocabulary from them.
#pragma once

#include <string>
#include <vector>

inline std::string joinedText(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += part;
    return text;
}

// linkqueue

inline const std::vector<std::string> linkqueueMenuLines = {"\n 1 - Enque", "\n 2 - Deque", "\n 3 - Front element",
    "\n 4 - Empty", "\n 5 - Exit", "\n 6 - Display", "\n 7 - Queue size"};
inline const std::string linkqueueMenu = joinedText(linkqueueMenuLines);
inline const std::string linkqueueChoicePrompt = "\n Enter choice : ";
inline const std::string linkqueueDataPrompt = "Enter data : ";

// staffroll

inline const std::vector<std::string> staffrollWelcomeLines = {
    "\n Welcome to demonstration of singly linked list \n",
    "---------------------------------------------\n",
    "Press 1 to INSERT a node into the list       \n",
    "Press 2 to DELETE a node from the list       \n",
    "Press 3 to DISPLAY the list                 \n",
    "Press 4 to SEARCH the list                   \n",
    "Press 5 to EXIT                              \n",
    "---------------------------------------------\n",
};
inline const std::string staffrollWelcome = joinedText(staffrollWelcomeLines);
inline const std::string staffrollChoicePrompt = "\n\n>> Enter your choice: ";
inline const std::string staffrollInvalidChoice = "\n Invalid choice.";
inline const std::string staffrollListEmpty = "\n List empty.";
inline const std::string staffrollNumberPrompt = "\n Enter the Employee Number      : ";
inline const std::string staffrollNamePrompt = "Enter the Employee name        : ";
inline const std::string staffrollDesignationPrompt = "Enter the Employee Designation : ";
inline const std::string staffrollInsertPrompts = staffrollNumberPrompt + staffrollNamePrompt + staffrollDesignationPrompt;

// The record block, as the format strings the program prints it with.
inline const std::vector<std::string> employeeBlockFormats = {"\n Employee Details...\n", "\n Emp No       : %d",
    "\n Name           : %s", "\n Designation    : %s\n", "-------------------------------------\n"};

inline std::string employeeBlock(int number, const std::string& name, const std::string& designation)
{
    auto filled = [](std::string format, const std::string& value) {
        return format.replace(format.find('%'), 2, value);
    };
    return employeeBlockFormats[0] + filled(employeeBlockFormats[1], std::to_string(number))
        + filled(employeeBlockFormats[2], name) + filled(employeeBlockFormats[3], designation)
        + employeeBlockFormats[4];
}
