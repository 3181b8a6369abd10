/* A learner's listcompare with a slip the compiler stops at. */
#include <stdio.h>

int main(void)
{
    printf("Enter data into first list\n")
    return 0;
}
