/* floor_listbackward: the forward-and-reverse list program cut to the least work that still gives
 * each node its own malloc, as the floor bench/run measures listbackward against. It reads
 * standard input through a buffer of its own with a hand parser, writes the same bytes as
 * listbackward for the same answers through a buffer of its own with a hand formatter, prints the
 * reverse by turning the list around in place (no recursion, so any length works at any stack),
 * and frees every node. Input that is not the dialogue's answers ends it with status 1: it is a
 * yardstick for well-formed input, not a program for people.
 *   cc -O2 -o floor_listbackward floor_listbackward.c
 */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct node {
    int value;
    struct node *next;
};

static char input[1 << 16];
static size_t inputStart, inputEnd;
static char output[1 << 16];
static size_t outputUsed;

static void flushOutput(void)
{
    size_t done = 0;
    while (done < outputUsed) {
        ssize_t written = write(1, output + done, outputUsed - done);
        if (written <= 0)
            exit(1);
        done += (size_t)written;
    }
    outputUsed = 0;
}

static void put(const char *text, size_t length)
{
    if (outputUsed + length > sizeof output)
        flushOutput();
    memcpy(output + outputUsed, text, length);
    outputUsed += length;
}

#define PUT(literal) put(literal, sizeof literal - 1)

/* The value in decimal, then a tab. */
static void putValue(int value)
{
    char digits[12];
    char *end = digits + sizeof digits, *at = end;
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    *--at = '\t';
    do {
        *--at = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = '-';
    put(at, (size_t)(end - at));
}

/* The next byte of input, or -1 at its end. */
static int nextByte(void)
{
    if (inputStart == inputEnd) {
        ssize_t count = read(0, input, sizeof input);
        if (count <= 0)
            return -1;
        inputStart = 0;
        inputEnd = (size_t)count;
    }
    return (unsigned char)input[inputStart++];
}

/* An optionally signed decimal number after blanks and line ends. */
static int readNumber(void)
{
    int byte = nextByte();
    while (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n')
        byte = nextByte();
    int negative = byte == '-';
    if (byte == '-' || byte == '+')
        byte = nextByte();
    if (byte < '0' || byte > '9')
        exit(1);
    long long magnitude = 0;
    for (; byte >= '0' && byte <= '9'; byte = nextByte())
        magnitude = magnitude * 10 + (byte - '0');
    long long value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL)
        exit(1);
    return (int)value;
}

int main(void)
{
    struct node *head = NULL, *tail = NULL;
    PUT("Enter data into the list\n");
    do {
        PUT("Enter number: ");
        struct node *fresh = malloc(sizeof *fresh);
        if (fresh == NULL)
            return 2;
        fresh->value = readNumber();
        fresh->next = NULL;
        if (head == NULL)
            head = fresh;
        else
            tail->next = fresh;
        tail = fresh;
        PUT("Do you wish to continue [1/0]: ");
    } while (readNumber() != 0);
    PUT("\nDisplaying the nodes in the list:\n");
    for (const struct node *at = head; at != NULL; at = at->next)
        putValue(at->value);
    PUT("\nDisplaying the list in reverse:\n");
    struct node *reversed = NULL;
    while (head != NULL) {
        struct node *next = head->next;
        head->next = reversed;
        reversed = head;
        head = next;
    }
    for (const struct node *at = reversed; at != NULL; at = at->next)
        putValue(at->value);
    flushOutput();
    while (reversed != NULL) {
        struct node *next = reversed->next;
        free(reversed);
        reversed = next;
    }
    return 0;
}
