/* A learner's listcompare, as the checker's tests use it: right as it stands, and built once more
 * for each mistake below (-DMISTAKE_...), each the kind of slip the checker must name. */
#include <stdio.h>
#include <stdlib.h>

struct node {
    int data;
    struct node *next;
};

/* Prints a prompt; the right program flushes it, so it is seen before the read waits. */
static void ask(const char *prompt)
{
    printf("%s", prompt);
#ifndef MISTAKE_NO_FLUSH
    fflush(stdout);
#endif
}

static int readNumber(void)
{
    int value;
    if (scanf("%d", &value) != 1)
        exit(1);
    return value;
}

static struct node *build(int second)
{
    struct node *head = NULL;
    int more;
    do {
        ask("Enter number: ");
#ifdef MISTAKE_PROMPT_TWICE
        if (second)
            ask("Enter number: ");
#endif
        struct node *fresh = malloc(sizeof *fresh);
        fresh->data = readNumber();
        fresh->next = head;
        head = fresh;
        ask("Do you wish to continue [1/0]: ");
        more = readNumber();
    } while (more != 0);
    printf("\n");
    (void)second;
    return head;
}

static int compare(const struct node *first, const struct node *second)
{
#ifdef MISTAKE_CRASHES
    /* No check for the end of either list. */
    while (first->data == second->data) {
        first = first->next;
        second = second->next;
    }
    return 0;
#else
    while (first != NULL && second != NULL) {
        if (first->data != second->data)
            return 0;
#ifndef MISTAKE_LOOPS
        first = first->next;
        second = second->next;
#endif
    }
    return first == NULL && second == NULL;
#endif
}

static void release(struct node *list)
{
    while (list != NULL) {
        struct node *next = list->next;
        free(list);
        list = next;
    }
}

int main(void)
{
    printf("Enter data into first list\n");
    struct node *first = build(0);
    printf("Enter data into second list\n");
    struct node *second = build(1);
#ifdef MISTAKE_RUNAWAY
    /* A look at the first list, which forgets to step on. */
    for (const struct node *at = first; at != NULL;)
        printf("%d ", at->data);
#endif
    if (compare(first, second))
#if defined(MISTAKE_WRONG_TEXT)
        printf("The 2 lists are equal.\n");
#elif defined(MISTAKE_NO_FINAL_LINE_END)
        printf("The 2 list are equal.");
#else
        printf("The 2 list are equal.\n");
#endif
    else
        printf("The 2 lists are unequal.\n");
#ifdef MISTAKE_READS_PAST_THE_END
    /* Keeps a window open: the Enter after the last answer, then one more. */
    fflush(stdout);
    getchar();
    getchar();
#endif
#ifndef MISTAKE_LEAKS
    release(first);
    release(second);
#endif
    return 0;
}
