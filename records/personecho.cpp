// personecho: a record of an age and a reference to a name. One record serves all five persons:
// each entry overwrites it and is printed at once.
#include <cstdio>

#include "pictures/draw.h"
#include "console/input.h"

struct Person {
    int age;
    const char* name;
};

int main()
{
    Person person{};
    char name[12];
    int age = 0;
    for (int number = 1; number <= 5; ++number) {
        std::printf("Please enter name of person : ");
        readWord(name, sizeof name, "name");
        std::printf("Please enter age of person : ");
        age = readInt();
        person.age = age;
        person.name = name;
        drawPersons({"person {} entered", number}, "person", person, "name", name);
        std::printf("\n");
        std::printf("The name of person %d is %s\n", number, person.name);
        std::printf("The age of person %d is %d\n", number, person.age);
        std::printf("\n");
    }
    return 0;
}
