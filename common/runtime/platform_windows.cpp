#include "runtime/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>
#include <process.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "runtime/program.h"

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
    // A large buffer on a pipe or file: one write per 64 KiB. The C runtime gives no way to see
    // each write, so a failed one shows at the next flush (before every wait for input and at
    // the end), which checks the stream.
    static char outputBuffer[1 << 16];
    if (!isTerminal(1))
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
}

bool isTerminal(int fd)
{
    // A console, not merely a character device: the NUL device is one too, and _isatty says yes
    // to it.
    DWORD mode = 0;
    HANDLE handle = handleOf(fd);
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

bool pathExists(const char* path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool replaceFile(const char* from, const char* to)
{
    if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0)
        return true;
    errno = EACCES;
    return false;
}

void watchStandardOutput(void (*)(const char*, std::size_t))
{
    // The C runtime gives no way to see each write (see prepareStandardStreams).
}

std::size_t terminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!isTerminal(1) || ::GetConsoleScreenBufferInfo(handleOf(1), &screen) == 0)
        return 0;
    int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

void occupyClosedStandardDescriptors()
{
    // The C runtime opens all three for every program; there is nothing to take.
}

bool sameFileAs(const char* path, int fd)
{
    // The same file when both handles name the same file on the same volume.
    HANDLE file = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION named{};
    BY_HANDLE_FILE_INFORMATION open{};
    bool same = ::GetFileInformationByHandle(file, &named) && ::GetFileInformationByHandle(handleOf(fd), &open)
        && named.dwVolumeSerialNumber == open.dwVolumeSerialNumber && named.nFileIndexHigh == open.nFileIndexHigh
        && named.nFileIndexLow == open.nFileIndexLow;
    ::CloseHandle(file);
    return same;
}

bool inputWaiting()
{
    HANDLE handle = handleOf(0);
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

long readInput(char* buffer, std::size_t size)
{
    unsigned int chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return ::_read(0, buffer, chunk);
}

namespace {

struct ThreadWork {
    void (*work)(void*);
    void* context;
};

unsigned __stdcall runThread(void* argument)
{
    auto* thread = static_cast<ThreadWork*>(argument);
    thread->work(thread->context);
    return 0;
}

}  // namespace

bool runOnThread(std::size_t bytes, void (*work)(void*), void* context)
{
    // The size is a reservation of address space; pages are committed as the work reaches them,
    // and running past the end ends the program as a stack overflow. The reservation is given as
    // an unsigned int.
    constexpr std::size_t minimum = std::size_t{256} << 10;
    constexpr std::size_t largest = std::size_t{UINT_MAX} / 2 + 1;
    bytes = std::clamp(bytes, minimum, largest);
    ThreadWork thread{work, context};
    auto handle = reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, static_cast<unsigned int>(bytes), runThread,
        &thread, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (handle == nullptr)
        return false;
    ::WaitForSingleObject(handle, INFINITE);
    ::CloseHandle(handle);
    return true;
}
