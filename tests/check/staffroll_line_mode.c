/* The start of a learner's staffroll that reads its menu key with getchar(): at a terminal the
 * key then waits for Enter, as the terminal is left in its line mode. */
#include <stdio.h>

int main(void)
{
    printf("\n Welcome to demonstration of singly linked list \n"
           "---------------------------------------------\n"
           "Press 1 to INSERT a node into the list       \n"
           "Press 2 to DELETE a node from the list       \n"
           "Press 3 to DISPLAY the list                 \n"
           "Press 4 to SEARCH the list                   \n"
           "Press 5 to EXIT                              \n"
           "---------------------------------------------\n");
    for (;;) {
        printf("\n\n>> Enter your choice: ");
        fflush(stdout);
        int key = getchar();
        if (key == EOF || key == '5')
            return 0;
    }
}
