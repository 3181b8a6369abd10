// persontable: five records of an age and a reference to a name, all entered first and printed
// together afterwards. Each person's name has a buffer of its own, so a later entry cannot
// change an earlier name.
#include <cstdio>

#include "pictures/draw.h"
#include "console/input.h"

struct Person {
    int age;
    const char* name;
};

int main()
{
    Person persons[5]{};
    char names[5][12];
    int age = 0;
    for (int number = 1; number <= 5; ++number) {
        char* name = names[number - 1];
        std::printf("Please enter name of person : ");
        readWord(name, sizeof names[0], "name");
        std::printf("Please enter age of person : ");
        age = readInt();
        persons[number - 1] = Person{age, name};
        drawPersons({"person {} entered", number}, "persons", persons, "names", names);
    }
    std::printf("\n");
    for (int number = 1; number <= 5; ++number) {
        const Person& person = persons[number - 1];
        std::printf("The name of person %d is %s\n", number, person.name);
        std::printf("The age of person %d is %d\n", number, person.age);
        std::printf("\n");
    }
    return 0;
}
