// staffroll's fixed texts, shared by the tests that drive it through pipes, a pseudo-terminal
// and Wine's console.
#pragma once

#include <string>

inline const std::string staffrollWelcome =
    "\n Welcome to demonstration of singly linked list \n"
    "---------------------------------------------\n"
    "Press 1 to INSERT a node into the list       \n"
    "Press 2 to DELETE a node from the list       \n"
    "Press 3 to DISPLAY the list                 \n"
    "Press 4 to SEARCH the list                   \n"
    "Press 5 to EXIT                              \n"
    "---------------------------------------------\n";
inline const std::string staffrollChoicePrompt = "\n\n>> Enter your choice: ";
inline const std::string staffrollInvalidChoice = "\n Invalid choice.";
inline const std::string staffrollListEmpty = "\n List empty.";
