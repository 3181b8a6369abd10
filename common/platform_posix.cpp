/*
 * POSIX versions of the collection's calls to the system: terminal checks, a zero-timeout poll,
 * reads retried after an interruption, an immediate exit, and work run on a thread with a chosen
 * stack size. runWithStack hands the new thread a Task that lives on its own stack, which stays
 * valid because it joins the thread before returning.
 */
#include "platform.h"

#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "program.h"

void prepareStandardStreams()
{
    // POSIX streams have no text mode: bytes pass unchanged already.
}

bool isTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

bool inputWaiting(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    // A timeout of 0 makes poll answer at once; an error (-1) counts as nothing waiting.
    return ::poll(&entry, 1, 0) > 0;
}

long readBytes(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        ssize_t count = ::read(fd, buffer, size);
        // Only EINTR is retried; 0 at end of input, or -1 with any other errno, goes back to the
        // caller.
        if (count >= 0 || errno != EINTR)
            return static_cast<long>(count);
    }
}

void quickExit(int status)
{
    ::_exit(status);
}

namespace {
struct Task {
    void (*run)(void*);
    void* context;
};

void* runTask(void* argument)
{
    auto* task = static_cast<Task*>(argument);
    task->run(task->context);
    return nullptr;
}
}

void runWithStack(std::size_t stackBytes, void (*task)(void*), void* context)
{
    // The stack is reserved address space; only the pages the recursion touches are used.
    constexpr std::size_t minimum = std::size_t{1} << 20;
    // Requests under 1 MiB are raised to it: 4096 bytes becomes 1048576.
    if (stackBytes < minimum)
        stackBytes = minimum;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    Task work{task, context};
    pthread_t thread;
    bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0
        && pthread_create(&thread, &attributes, runTask, &work) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        exitOutOfMemory();
    pthread_join(thread, nullptr);
}
