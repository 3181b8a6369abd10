/* A learner's listcompare with one of the slips below (-DSLIP_...), each one a reason the checker
 * must name in words of its own: every other part of the program is right. */
#include <stdio.h>
#include <stdlib.h>

#ifdef SLIP_CRLF_LINE_ENDS
#define LINE_END "\r\n"
#else
#define LINE_END "\n"
#endif

#ifdef SLIP_NO_TRAILING_BLANK
#define NUMBER_PROMPT "Enter number:"
#else
#define NUMBER_PROMPT "Enter number: "
#endif

struct node {
    int data;
    struct node *next;
};

static void ask(const char *prompt)
{
    printf("%s", prompt);
    fflush(stdout);
}

static int readNumber(void)
{
    int value;
    if (scanf("%d", &value) != 1)
        exit(1);
    return value;
}

static struct node *build(void)
{
    struct node *head = NULL;
    int more;
    do {
        ask(NUMBER_PROMPT);
        struct node *fresh = malloc(sizeof *fresh);
        fresh->data = readNumber();
        fresh->next = head;
        head = fresh;
#ifdef SLIP_PROMPT_AFTER_READ
        /* The answer is read first, and its question printed after it. */
        more = readNumber();
        ask("Do you wish to continue [1/0]: ");
#else
        ask("Do you wish to continue [1/0]: ");
        more = readNumber();
#endif
    } while (more != 0);
    printf(LINE_END);
    return head;
}

static int equal(const struct node *first, const struct node *second)
{
    while (first != NULL && second != NULL && first->data == second->data) {
        first = first->next;
        second = second->next;
    }
    return first == NULL && second == NULL;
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
    printf("Enter data into first list" LINE_END);
    struct node *first = build();
#ifdef SLIP_ENDS_EARLY
    /* Stops after the first list. */
    release(first);
    return 0;
#endif
    printf("Enter data into second list" LINE_END);
    struct node *second = build();
#ifdef SLIP_READS_TO_END
    /* Takes whatever else is typed, up to the end of input, before the result. */
    while (getchar() != EOF) {
    }
#endif
    printf(equal(first, second) ? "The 2 list are equal." LINE_END : "The 2 lists are unequal." LINE_END);
    release(first);
    release(second);
    return 0;
}
