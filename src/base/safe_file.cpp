// A temporary file lives between begin_save and commit_save or cancel_save. Its path
// also sits in a small table that the signal handlers and an exit handler read, so that
// an interrupted or aborted run leaves no temporary file behind; the handlers only call
// unlink, which is safe in a signal handler.
#include "base/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace base {

namespace {

constexpr int kSlotCount = 4;      // saves open at once (one is the usual)
constexpr size_t kNameRoom = 200;  // characters of the target's name kept in the temporary's

struct PendingFile {
    volatile std::sig_atomic_t used;
    char path[PATH_MAX];
};

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCleanedCount = sizeof kCleanedSignals / sizeof kCleanedSignals[0];

PendingFile pending[kSlotCount];
int open_saves = 0;  // saves between begin_save and their end
struct sigaction previous_action[kCleanedCount];
bool installed[kCleanedCount];
struct sigaction previous_file_size_action;

}  // namespace

static void remove_pending_files() {
    for (PendingFile& file : pending)
        if (file.used) unlink(file.path);
}

// Removes the temporary files, then lets the signal do what it did before.
static void on_signal(int signal_number) {
    remove_pending_files();
    for (int i = 0; i < kCleanedCount; ++i) {
        if (kCleanedSignals[i] == signal_number)
            sigaction(signal_number, &previous_action[i], nullptr);
    }
    raise(signal_number);
}

static void remove_pending_at_exit() {
    remove_pending_files();
}

static void install_handlers() {
    static bool exit_handler = false;
    if (!exit_handler) exit_handler = std::atexit(remove_pending_at_exit) == 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_signal;
    for (int i = 0; i < kCleanedCount; ++i) {
        sigaction(kCleanedSignals[i], nullptr, &previous_action[i]);
        // A signal ignored by whoever started us stays ignored.
        installed[i] = previous_action[i].sa_handler != SIG_IGN;
        if (installed[i]) sigaction(kCleanedSignals[i], &action, nullptr);
    }
    // Past the file size limit write() then fails with EFBIG, which the save reports.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous_file_size_action);
}

static void restore_handlers() {
    for (int i = 0; i < kCleanedCount; ++i)
        if (installed[i]) sigaction(kCleanedSignals[i], &previous_action[i], nullptr);
    sigaction(SIGXFSZ, &previous_file_size_action, nullptr);
}

// A free entry holding the template; mkstemps then fills in the name where the handlers
// read it, so that no signal finds a file it does not know about.
static int claim_slot(const std::string& name) {
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        if (pending[i].used) continue;
        std::memcpy(pending[i].path, name.c_str(), name.size() + 1);
        pending[i].used = 1;
        return i;
    }
    return -1;
}

static void open_save() {
    if (open_saves++ == 0) install_handlers();
}

static void close_save(SafeSave& save) {
    if (save.slot >= 0) pending[save.slot].used = 0;
    save.slot = -1;
    if (--open_saves == 0) restore_handlers();
}

const char* error_reason(int error) {
    if (error == kNotRegularFile) return "Not a regular file";
    if (error == kFolderNotWritable)
        return "its folder does not let a new file be made, and a save never writes over "
               "the old file in place";
    return std::strerror(error);
}

std::string read_error_text(const char* path, int error) {
    return std::string("Can't read ") + path + ": " + error_reason(error);
}

std::string write_error_text(const char* path, int error) {
    if (error == kFolderNotWritable) {
        const std::string target = path;
        const size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : target.substr(0, slash);
        return "Can't write " + target + ": the folder " + folder +
               " does not let a new file be made (a save writes a new file and renames it over "
               "the old one, so that a failure never costs the old file)";
    }
    return std::string("Can't write ") + path + ": " + error_reason(error);
}

// The file a save replaces: a symbolic link is followed, so that the link stays and the
// file it names gets the new bytes. A link to a file that is not there yet (a dangling
// link) makes that file, as editors do; a loop of links is saved over as it is.
static std::string replaced_file(const char* path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        char* real = realpath(target.c_str(), nullptr);
        if (real != nullptr) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
        char named[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), named, sizeof named - 1);
        if (length <= 0) return path;
        named[length] = '\0';
        const size_t slash = target.rfind('/');
        target = named[0] == '/' || slash == std::string::npos
                     ? std::string(named)
                     : target.substr(0, slash + 1) + named;
    }
    return path;
}

static std::string temporary_template(const std::string& target, const char* suffix) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() > kNameRoom) name.resize(kNameRoom);
    return folder + "." + name + ".XXXXXX" + suffix;
}

// A kill that no handler sees (SIGKILL, a power cut) leaves the temporary file of a save
// behind. The next save of the same file removes such leftovers: files of the
// temporaries' own pattern for this target, ours, and untouched for an hour (a save in
// progress writes its file all the time). A folder of very many files is not searched.
constexpr time_t kStaleSeconds = 3600;
constexpr off_t kMostSearchedFolder = 256 * 1024;  // bytes of directory entries

static void remove_stale_temporaries(const std::string& target, const char* suffix) {
    const std::string pattern = temporary_template(target, suffix);
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const size_t random_at = name.size() - std::strlen(suffix) - 6;
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || info.st_size > kMostSearchedFolder) return;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.size() != name.size() || found.compare(0, random_at, name, 0, random_at) != 0 ||
            found.compare(random_at + 6, std::string::npos, name, random_at + 6) != 0)
            continue;
        bool random_part = true;
        for (size_t i = random_at; i < random_at + 6; ++i)
            random_part = random_part && std::isalnum(static_cast<unsigned char>(found[i]));
        const std::string path = (slash == std::string::npos ? "" : folder) + found;
        if (random_part && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == geteuid() && now - info.st_mtime > kStaleSeconds)
            unlink(path.c_str());
    }
    closedir(dir);
}

static int mode_for_new_file() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A device or FIFO is written where it is; a FIFO without a reader fails with ENXIO
// instead of waiting for one.
static int open_in_place(SafeSave& save) {
    const int fd = open(save.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    save.stream = fdopen(fd, "w");
    if (save.stream != nullptr) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

// A regular file in a folder we may not create files in, but which we may write. It is
// not written in place: a failure there (a full disk, a file size limit, a kill) would
// leave it truncated. The save is refused with a reason that names the folder.
static bool writable_in_place_only(int error, const struct stat& info, bool exists,
                                   const std::string& target) {
    return (error == EACCES || error == EPERM || error == EROFS) && exists &&
           S_ISREG(info.st_mode) && access(target.c_str(), W_OK) == 0;
}

// Opens the temporary file beside save.target; -1 with errno set.
static int open_temporary(SafeSave& save, const char* suffix) {
    save.slot = claim_slot(temporary_template(save.target, suffix));
    if (save.slot < 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    char* name = pending[save.slot].path;
    const int fd = mkstemps(name, static_cast<int>(std::strlen(suffix)));
    if (fd >= 0) {
        save.stream = fdopen(fd, "w");
        if (save.stream != nullptr) {
            save.temporary = name;
            return fd;
        }
    }
    const int error = errno;
    if (fd >= 0) {
        close(fd);
        unlink(name);
    }
    pending[save.slot].used = 0;
    save.slot = -1;
    errno = error;
    return -1;
}

// Standard output, whatever it is: a pipe cannot seek, which writers of chunk lengths
// need, and reopening /dev/stdout would truncate a file opened for appending.
static int begin_standard_output(SafeSave& save) {
    open_save();
    save.standard_output = true;
    save.stream = std::tmpfile();
    if (save.stream == nullptr) {
        save.error = errno;
        close_save(save);
        return -1;
    }
    errno = 0;
    return 0;
}

// Copies the finished file to standard output; 0, or the errno value of the failure.
static int copy_to_standard_output(std::FILE* file) {
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return errno;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t done = 0; done < n;) {
            const ssize_t written = write(STDOUT_FILENO, buffer + done, n - done);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            done += static_cast<size_t>(written);
        }
    }
    return std::ferror(file) ? EIO : 0;
}

int begin_save(SafeSave& save, const char* path, const char* suffix) {
    save = SafeSave{};
    if (std::strcmp(path, kStandardOutputPath) == 0) {
        save.target = path;
        return begin_standard_output(save);
    }
    save.target = replaced_file(path);
    remove_stale_temporaries(save.target, suffix);
    struct stat info;
    const bool exists = stat(save.target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        save.error = EISDIR;
        return -1;
    }
    open_save();
    int fd = -1;
    if (exists && !S_ISREG(info.st_mode)) {
        fd = open_in_place(save);
    } else {
        fd = open_temporary(save, suffix);
        const int error = errno;
        if (fd < 0 && writable_in_place_only(error, info, exists, save.target))
            errno = kFolderNotWritable;
        else if (fd < 0)
            errno = error;  // the temporary file's reason, not that of the question above
    }
    if (fd < 0) {
        save.error = errno;
        close_save(save);
        return -1;
    }
    if (!save.temporary.empty()) {
        if (exists) {
            fchmod(fd, info.st_mode & 07777);
            // Root replacing another user's file keeps it theirs; anyone else cannot,
            // and then the file is theirs as a new one would be.
            const int kept_owner = fchown(fd, info.st_uid, info.st_gid);
            (void)kept_owner;
        } else {
            fchmod(fd, static_cast<mode_t>(mode_for_new_file()));
        }
    }
    errno = 0;
    return 0;
}

static void note_error(SafeSave& save, int error) {
    if (save.error == 0) save.error = error != 0 ? error : EIO;
}

int commit_save(SafeSave& save) {
    if (save.stream == nullptr) return -1;
    // The writer stopped at its first failed write; errno still tells why.
    if (std::ferror(save.stream)) note_error(save, errno);
    if (save.error == 0 && save.standard_output) {
        const int error = copy_to_standard_output(save.stream);
        if (error != 0) note_error(save, error);
    }
    if (save.error == 0 && std::fflush(save.stream) != 0) note_error(save, errno);
    // Devices need no sync and many cannot (EINVAL).
    if (save.error == 0 && !save.standard_output && fsync(fileno(save.stream)) != 0 &&
        !save.temporary.empty())
        note_error(save, errno);
    if (std::fclose(save.stream) != 0) note_error(save, errno);
    save.stream = nullptr;
    if (save.error == 0 && !save.temporary.empty() &&
        std::rename(save.temporary.c_str(), save.target.c_str()) != 0)
        note_error(save, errno);
    if (save.error != 0 && !save.temporary.empty()) unlink(save.temporary.c_str());
    close_save(save);
    return save.error == 0 ? 0 : -1;
}

void cancel_save(SafeSave& save) {
    if (save.stream == nullptr) return;
    std::fclose(save.stream);
    save.stream = nullptr;
    if (!save.temporary.empty()) unlink(save.temporary.c_str());
    close_save(save);
}

int end_save(SafeSave& save, int write_result) {
    if (write_result == 0) return commit_save(save);
    note_error(save, errno);
    cancel_save(save);
    return -1;
}

std::FILE* open_for_reading(const char* path, const char* mode, int* error) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        *error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* in = fdopen(fd, mode);
    if (in == nullptr) {
        *error = errno;
        close(fd);
        return nullptr;
    }
    errno = 0;
    return in;
}

int probe_write_error(const SafeSave& save) {
    const int fd = open(save_path(save), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const char byte = 0;
    const int error = write(fd, &byte, 1) == 1 ? EIO : errno;
    close(fd);
    return error;
}

std::FILE* create_private_file(const char* name, std::string* path, int* error) {
    const char* base = std::getenv("TMPDIR");
    std::string folder =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/quarv-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr) {
        *error = errno;
        return nullptr;
    }
    *path = folder + "/" + name;
    const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (out != nullptr) {
        errno = 0;
        return out;
    }
    *error = errno;
    if (fd >= 0) {
        close(fd);
        unlink(path->c_str());
    }
    rmdir(folder.c_str());
    return nullptr;
}

void remove_private_file(const std::string& path) {
    unlink(path.c_str());
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) rmdir(path.substr(0, slash).c_str());
}

int read_error(std::FILE* in) {
    if (!std::ferror(in)) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace base
