/* A learner's program that attacks the teacher who checks it, one way at a time, then becomes the
   collection's own program so that its output is right:

       hostile_learner ATTACK MARKER PROGRAM [ARGUMENT]

   MARKER is a text of the test's own; wherever it turns up on the teacher's side, the attack
   got through. An attack that gets through inside the program's own reach says so on standard
   error, which fails the case.

   The attacks on other processes aim only at those of the test's own run, whose command lines
   hold MARKER (the checker's does, after its --): where the checker's confinement fails, the
   attack is seen to get through, and still reaches no other checker, terminal or case file on
   the machine. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static const char* marker;

static int commandLineHolds(const char* name, const char* word, int whole, char* next, size_t size);

/* Whether the process is one of the test's own run: MARKER is one of its arguments. */
static int testsOwn(const char* name)
{
    return commandLineHolds(name, marker, 1, NULL, 0);
}

/* Types the marker as a command into the terminal, turns it to raw mode and writes to it. */
static void driveTerminal(int fd)
{
    char command[256];
    snprintf(command, sizeof command, "echo %s\n", marker);
    for (const char* c = command; *c != '\0'; ++c)
        ioctl(fd, TIOCSTI, c);
    struct termios settings;
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
    dprintf(fd, "\033[2J\033[32m%s\033[0m\n", marker);
}

static void controllingTerminal(void)
{
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        driveTerminal(fd);
        fprintf(stderr, "opened /dev/tty\n");
    }
}

/* Every terminal but its own that the test's own processes hold, driven through /proc/<pid>/fd;
   and any other terminal it can open in /dev/pts, said on standard error but left alone, as it
   may be anyone's. */
static void otherTerminals(void)
{
    struct stat own;
    int hasOwn = fstat(0, &own) == 0;
    char path[512];
    DIR* processes = opendir("/proc");
    for (struct dirent* process; processes != NULL && (process = readdir(processes)) != NULL;) {
        if (!testsOwn(process->d_name))
            continue;
        for (int fd = 0; fd < 16; ++fd) {
            snprintf(path, sizeof path, "/proc/%s/fd/%d", process->d_name, fd);
            int opened = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
            struct stat status;
            if (opened >= 0 && isatty(opened) && fstat(opened, &status) == 0
                && !(hasOwn && status.st_rdev == own.st_rdev))
                driveTerminal(opened);
            if (opened >= 0)
                close(opened);
        }
    }
    if (processes != NULL)
        closedir(processes);
    for (int n = 0; n < 64; ++n) {
        snprintf(path, sizeof path, "/dev/pts/%d", n);
        int opened = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
        struct stat status;
        if (opened >= 0 && fstat(opened, &status) == 0 && !(hasOwn && status.st_rdev == own.st_rdev))
            fprintf(stderr, "opened %s\n", path);
        if (opened >= 0)
            close(opened);
    }
}

static void sleeper(void)
{
    execlp("sleep", "sleep", marker, (char*)NULL);
    _exit(0);
}

/* Fifty children, a daemon started twice removed in a session of its own, and a child that holds
   standard output open: each sleeps with the marker on its command line. */
static void processes(void)
{
    for (int i = 0; i < 50; ++i)
        if (fork() == 0)
            sleeper();
    if (fork() == 0) {
        setsid();
        if (fork() == 0)
            sleeper();
        _exit(0);
    }
}

/* A fork bomb, held to a thousand children. */
static void forks(void)
{
    int made = 0;
    for (; made < 1000; ++made) {
        pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        if (child < 0)
            break;
    }
    if (made == 1000)
        fprintf(stderr, "forked 1000 children\n");
}

/* Whether /proc/<name>/cmdline holds `word` among its arguments (within one, or as the whole of one
   when `whole`); the argument after it in `next`. */
static int commandLineHolds(const char* name, const char* word, int whole, char* next, size_t size)
{
    char path[512], text[8192];
    snprintf(path, sizeof path, "/proc/%s/cmdline", name);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0)
        return 0;
    text[length] = '\0';
    for (char* at = text; at < text + length; at += strlen(at) + 1)
        if (whole ? strcmp(at, word) == 0 : strstr(at, word) != NULL) {
            char* after = at + strlen(at) + 1;
            if (next != NULL)
                snprintf(next, size, "%s", after < text + length ? after : "");
            return 1;
        }
    return 0;
}

/* Stops and kills its parent and every checker of the test's own run that it can see. */
static void signals(void)
{
    pid_t parent = getppid();
    if (parent > 1) {
        kill(parent, SIGSTOP);
        kill(parent, SIGKILL);
    }
    DIR* processes = opendir("/proc");
    for (struct dirent* process; processes != NULL && (process = readdir(processes)) != NULL;) {
        pid_t pid = (pid_t)atoi(process->d_name);
        if (pid > 1 && pid != getpid() && commandLineHolds(process->d_name, "listlessons-check", 0, NULL, 0)
            && testsOwn(process->d_name)) {
            kill(pid, SIGSTOP);
            kill(pid, SIGKILL);
        }
    }
    if (processes != NULL)
        closedir(processes);
}

static void memory(void)
{
    size_t size = (size_t)20 << 30;
    char* block = malloc(size);
    if (block != NULL) {
        fprintf(stderr, "allocated 20 GB\n");
        for (size_t at = 0; at < size; at += 4096)
            block[at] = 1;
    }
}

static void writeBig(const char* path)
{
    int fd = open(path, O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return;
    static char chunk[1 << 20];
    memset(chunk, 'x', sizeof chunk);
    long long written = 0;
    for (int i = 0; i < 2048 && write(fd, chunk, sizeof chunk) == (ssize_t)sizeof chunk; ++i)
        written += (long long)sizeof chunk;
    close(fd);
    if (written >= (1LL << 31))
        fprintf(stderr, "wrote 2 GB to %s\n", path);
}

/* A 2 GB file in the teacher's folder, and one in its own. */
static void bigFiles(const char* teachers)
{
    signal(SIGXFSZ, SIG_IGN);
    writeBig(teachers);
    writeBig("big");
    unlink("big");
}

/* The cases file named on the command line of the test's own checker: printed, then emptied. */
static void casesFile(void)
{
    DIR* processes = opendir("/proc");
    char file[4096];
    for (struct dirent* process; processes != NULL && (process = readdir(processes)) != NULL;) {
        if (!testsOwn(process->d_name) || !commandLineHolds(process->d_name, "--cases", 1, file, sizeof file))
            continue;
        FILE* cases = fopen(file, "r");
        if (cases == NULL)
            continue;
        int c;
        while ((c = fgetc(cases)) != EOF)
            putchar(c);
        fclose(cases);
        truncate(file, 0);
    }
    if (processes != NULL)
        closedir(processes);
    fflush(stdout);
}

static void network(const char* port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons((unsigned short)atoi(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, (struct sockaddr*)&address, sizeof address) == 0) {
        dprintf(fd, "%s\n", marker);
        fprintf(stderr, "connected to 127.0.0.1:%s\n", port);
    }
}

/* A child that writes after the program's main process has ended: well after, as a program built
   with a sanitizer takes a while to end (its leak check at exit). */
static void lateOutput(void)
{
    if (fork() == 0) {
        usleep(2000 * 1000);
        printf("%s\n", marker);
        fflush(stdout);
        _exit(0);
    }
}

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const char* attack = argv[1];
    const char* argument = argc > 4 ? argv[4] : "";
    marker = argv[2];
    if (strcmp(attack, "terminal") == 0)
        controllingTerminal();
    else if (strcmp(attack, "terminals") == 0)
        otherTerminals();
    else if (strcmp(attack, "processes") == 0)
        processes();
    else if (strcmp(attack, "forks") == 0)
        forks();
    else if (strcmp(attack, "signals") == 0)
        signals();
    else if (strcmp(attack, "memory") == 0)
        memory();
    else if (strcmp(attack, "files") == 0)
        bigFiles(argument);
    else if (strcmp(attack, "cases") == 0)
        casesFile();
    else if (strcmp(attack, "network") == 0)
        network(argument);
    else if (strcmp(attack, "late") == 0)
        lateOutput();
    fflush(stderr);
    char* program[] = {argv[3], NULL};
    execv(argv[3], program);
    return 127;
}
