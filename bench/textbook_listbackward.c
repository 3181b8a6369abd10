/* textbook_listbackward: the forward-and-reverse list program written the way a textbook writes
 * it, as the yardstick bench/run measures listbackward against. Standard output is flushed before
 * every read, each number is read with scanf, each node comes from its own malloc, and the
 * reverse print recurses on the ordinary stack. Its output bytes equal listbackward's for the
 * same answers. A long list needs an unlimited stack (ulimit -s unlimited).
 *   cc -O2 -o textbook_listbackward textbook_listbackward.c
 */
#include <stdio.h>
#include <stdlib.h>

struct node {
    int data;
    struct node *next;
};

/* Input that is not a number, or no input at all, ends the program: a reference for timing has
 * no business retrying, but it must not loop on a failed read either. */
static int read_number(void)
{
    int value;
    fflush(stdout);
    if (scanf("%d", &value) != 1) {
        fprintf(stderr, "textbook_listbackward: a number was expected\n");
        exit(1);
    }
    return value;
}

static void display(const struct node *p)
{
    while (p != NULL) {
        printf("%d\t", p->data);
        p = p->next;
    }
    printf("\n");
}

static void display_reverse(const struct node *p)
{
    if (p == NULL)
        return;
    display_reverse(p->next);
    printf("%d\t", p->data);
}

int main(void)
{
    struct node *head = NULL, *tail = NULL, *p;

    printf("Enter data into the list\n");
    do {
        printf("Enter number: ");
        p = malloc(sizeof *p);
        if (p == NULL) {
            fprintf(stderr, "textbook_listbackward: out of memory\n");
            return 2;
        }
        p->data = read_number();
        p->next = NULL;
        if (head == NULL)
            head = p;
        else
            tail->next = p;
        tail = p;
        printf("Do you wish to continue [1/0]: ");
    } while (read_number() != 0);
    printf("\n");

    printf("Displaying the nodes in the list:\n");
    display(head);
    printf("Displaying the list in reverse:\n");
    display_reverse(head);

    while (head != NULL) {
        p = head->next;
        free(head);
        head = p;
    }
    return 0;
}
