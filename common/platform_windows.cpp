#include "platform.h"

#include <climits>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>
#include <process.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "program.h"

namespace {

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

void prepareStandardStreams()
{
    // The C runtime starts in text mode, which writes CR LF for every LF and stops reading at a
    // Ctrl-Z. In binary mode the programs write the same bytes as everywhere else; a console
    // starts a new line at a bare LF all the same, and the input layer takes CR LF as a line end.
    for (int fd : {0, 1, 2})
        ::_setmode(fd, _O_BINARY);
}

bool isTerminal(int fd)
{
    // A console, not merely a character device: the NUL device is one too, and _isatty says yes
    // to it.
    DWORD mode = 0;
    HANDLE handle = handleOf(fd);
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

bool inputWaiting(int fd)
{
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return true;
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        // When the pipe cannot be asked, the caller flushes before reading: never wrong.
        return ::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) != 0 && available > 0;
    }
    default:
        return false;  // a console or another device: the read may wait
    }
}

long readBytes(int fd, char* buffer, std::size_t size)
{
    unsigned int chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return ::_read(fd, buffer, chunk);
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

unsigned __stdcall runTask(void* argument)
{
    auto* task = static_cast<Task*>(argument);
    task->run(task->context);
    return 0;
}
}  // namespace

void runWithStack(std::size_t stackBytes, void (*task)(void*), void* context)
{
    // The size is a reservation of address space; pages are committed as the recursion reaches
    // them.
    constexpr std::size_t minimum = std::size_t{1} << 20;
    if (stackBytes < minimum)
        stackBytes = minimum;
    if (stackBytes > UINT_MAX)
        exitOutOfMemory();
    Task work{task, context};
    auto thread = reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, static_cast<unsigned int>(stackBytes),
        runTask, &work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (thread == nullptr)
        exitOutOfMemory();
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}
