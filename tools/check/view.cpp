#include "view.h"

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

void makeParents(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
}

namespace {

// The system's own folders, shown read-only inside; everything else of the file system is left
// out, the teacher's home, the cases and the checker's files with it.
const char* const systemFolders[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc", "/opt"};
const char* const devices[] = {"null", "zero", "full", "random", "urandom", "tty"};
constexpr const char* newRoot = "/tmp";  // only a mount point: a fresh file system is put on it

struct KeptFile {
    int fd = -1;            // opened before the user changes, so that no folder on the way needs to be open to it
    std::string inside;     // where it is inside
    bool writable = false;
    bool folder = false;
};


unsigned long lockedFlags(const std::string& path)
{
    struct statvfs status {};
    if (::statvfs(path.c_str(), &status) != 0)
        return 0;
    const std::pair<unsigned long, unsigned long> flags[] = {{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV},
        {ST_NOEXEC, MS_NOEXEC}, {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    unsigned long locked = 0;
    for (const auto& [statFlag, mountFlag] : flags)
        if ((status.f_flag & statFlag) != 0)
            locked |= mountFlag;
    return locked;
}

bool bindInto(const std::string& source, const std::string& target, bool readOnly)
{
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    return !readOnly
        || ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | lockedFlags(target), nullptr) == 0;
}

bool showSystemFolder(const std::string& root, const char* folder)
{
    struct stat status {};
    if (::lstat(folder, &status) != 0)
        return true;
    std::string target = root + folder;
    if (S_ISLNK(status.st_mode)) {
        char link[4096];
        ssize_t length = ::readlink(folder, link, sizeof link - 1);
        return length > 0 && ::symlink(std::string(link, static_cast<std::size_t>(length)).c_str(), target.c_str()) == 0;
    }
    return ::mkdir(target.c_str(), 0755) == 0 && bindInto(folder, target, true);
}

bool showDevices(const std::string& root, const std::string& terminal)
{
    std::string dev = root + "/dev";
    if (::mkdir(dev.c_str(), 0755) != 0 || ::mount("tmpfs", dev.c_str(), "tmpfs", MS_NOSUID, "size=64k,mode=0755") != 0)
        return false;
    for (const char* device : devices) {
        std::string target = dev + "/" + device;
        int fd = ::open(target.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
        if (fd < 0 || !bindInto("/dev/" + std::string(device), target, false))
            return false;
    }
    if (::symlink("/proc/self/fd", (dev + "/fd").c_str()) != 0)
        return false;
    // The terminal the program is at, alone of the system's terminals, at its own name.
    if (terminal.starts_with("/dev/")) {
        makeParents(root + terminal);
        int fd = ::open((root + terminal).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
        if (fd < 0 || !bindInto(terminal, root + terminal, false))
            return false;
    }
    return true;
}

bool showKept(const std::string& root, const std::vector<KeptFile>& kept)
{
    for (const KeptFile& file : kept) {
        std::string target = root + file.inside;
        struct stat status {};
        makeParents(target);
        if (::lstat(target.c_str(), &status) != 0) {
            int fd = file.folder ? ::mkdir(target.c_str(), 0755) : ::open(target.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            if (!file.folder)
                ::close(fd);
        }
        if (!bindInto("/proc/self/fd/" + std::to_string(file.fd), target, !file.writable))
            return false;
    }
    return true;
}

// A kept file opened, and where it goes inside: at its own path, or, given
// relatively, in the working folder.
KeptFile keptFile(const Kept& kept)
{
    KeptFile file;
    file.fd = ::open(kept.path.c_str(), O_PATH | O_CLOEXEC);
    struct stat status {};
    file.folder = file.fd >= 0 && ::fstat(file.fd, &status) == 0 && S_ISDIR(status.st_mode);
    file.writable = kept.writable;
    // The path as the command gives it, so that the command finds it: a relative one from the
    // working folder, its current one inside.
    std::filesystem::path given = kept.path;
    file.inside = (given.is_absolute() ? given : insideWorkFolder / given).lexically_normal().string();
    return file;
}

// In the new user namespace once the checker has mapped it: the user its one mapped user (root
// inside, the teacher or nobody outside), which the files it makes belong to.
bool becomeMappedUser()
{
    return ::setresgid(0, 0, 0) == 0 && ::setresuid(0, 0, 0) == 0;
}

}  // namespace

// In the keeper, inside the namespaces: a new root of the system's folders, a fresh /proc of the
// program's own processes, /dev with the harmless devices and the program's terminal, a private
// /tmp with the working folder in it, and the kept files.
bool buildView(const std::vector<Kept>& keptPaths, const std::string& terminal, std::uint64_t fileMegabytes)
{
    // Opened here, in the new mount namespace, which a bind mount takes its source from, and
    // before the user changes, as the teacher may open them.
    std::vector<KeptFile> kept;
    for (const Kept& file : keptPaths)
        kept.push_back(keptFile(file));
    std::string root = newRoot;
    if (!becomeMappedUser() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0)
        return false;
    for (const char* folder : systemFolders)
        if (!showSystemFolder(root, folder))
            return false;
    if (!showDevices(root, terminal))
        return false;
    std::string size = "size=" + std::to_string(4 * fileMegabytes) + "m,mode=1777";
    std::string tmp = root + "/tmp";
    if (::mkdir(tmp.c_str(), 01777) != 0 || ::mount("tmpfs", tmp.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0)
        return false;
    for (const char* folder : {"", "/home", "/tmp"})
        ::mkdir((root + insideWorkFolder + folder).c_str(), 0777);
    if (!showKept(root, kept))
        return false;
    std::string proc = root + "/proc";
    ::mkdir(proc.c_str(), 0555);
    // Without a /proc of its own (a container that hides parts of the system's) it has none.
    ::mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr);
    if (::chdir(root.c_str()) != 0 || ::syscall(SYS_pivot_root, ".", ".") != 0 || ::umount2(".", MNT_DETACH) != 0)
        return false;
    return ::mount(nullptr, "/", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0
        && ::chdir(insideWorkFolder) == 0;
}
