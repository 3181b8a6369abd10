/* A learner's linereverse that reads its line with fgets, which keeps the line end, so the
 * reversed line starts with it. */
#include <stdio.h>

static void reverse(const char *text)
{
    if (*text != '\0') {
        reverse(text + 1);
        putchar(*text);
    }
}

int main(void)
{
    char line[80];
    printf("Enter a line of text:\n");
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL)
        return 1;
    printf("\nThe line printed backwards is:\n");
    reverse(line);
    return 0;
}
