// Folders, not files, are watched: a file replaced by a rename is a new inode, and a
// watch on the old one would never hear of it again.
#include "follow/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace follow {

static constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE | IN_MOVE_SELF | IN_DELETE_SELF;
// Each file has one bit in the unsigned pending; a 33rd would shift past its 32 bits.
static constexpr size_t kMaxFiles = 32;

// "a.ls" gives ".", "/a.ls" gives "/" and "songs/a.ls" gives "songs".
static std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

static bool folder_id(const std::string& dir,
                      std::pair<unsigned long long, unsigned long long>* id) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    *id = {static_cast<unsigned long long>(info.st_dev),
           static_cast<unsigned long long>(info.st_ino)};
    return true;
}

long long monotonic_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int start_watch(FileWatch& watch, const std::vector<std::string>& paths, std::string* error) {
    stop_watch(watch);
    if (paths.size() > kMaxFiles) {
        *error = "too many files to watch";
        return -1;
    }
    watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.fd < 0) {
        *error = std::string("inotify: ") + std::strerror(errno);
        return -1;
    }
    for (const std::string& path : paths) {
        int folder = -1;
        std::pair<unsigned long long, unsigned long long> id{0, 0};
        if (!path.empty()) {
            std::string dir = folder_of(path);
            folder = inotify_add_watch(watch.fd, dir.c_str(), kEvents);
            if (folder < 0 || !folder_id(dir, &id)) {
                *error = dir + ": " + std::strerror(errno);
                stop_watch(watch);
                return -1;
            }
        }
        size_t slash = path.rfind('/');
        watch.paths.push_back(path);
        watch.names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
        watch.folders.push_back(folder);
        watch.folder_ids.push_back(id);
    }
    return 0;
}

// Drops the watch of file i's folder, which its path no longer names.
static void lose_folder(FileWatch& watch, size_t i) {
    const int wd = watch.folders[i];
    if (wd < 0) return;
    // Files of one folder share its watch and lose it together.
    for (size_t j = 0; j < watch.folders.size(); ++j) {
        if (watch.folders[j] != wd) continue;
        watch.folders[j] = -1;
        watch.lost |= 1u << j;
    }
    inotify_rm_watch(watch.fd, wd);
    watch.writing &= ~watch.lost;
}

// Looks whether each folder's path still names the folder watched, and watches the one
// that took its place.
static void check_folders(FileWatch& watch, long long now_ms) {
    watch.checked_ms = now_ms;
    for (size_t i = 0; i < watch.paths.size(); ++i) {
        if (watch.paths[i].empty()) continue;
        const std::string dir = folder_of(watch.paths[i]);
        std::pair<unsigned long long, unsigned long long> id;
        const bool there = folder_id(dir, &id);
        if (watch.folders[i] >= 0 && there && id == watch.folder_ids[i]) continue;
        if (watch.folders[i] >= 0) lose_folder(watch, i);
        if (!there) continue;
        const int wd = inotify_add_watch(watch.fd, dir.c_str(), kEvents);
        if (wd < 0) continue;
        watch.folders[i] = wd;
        watch.folder_ids[i] = id;
        watch.lost &= ~(1u << i);
        // What was saved there before the watch began is not heard of: the file counts
        // as saved when it is there.
        struct stat file;
        if (stat(watch.paths[i].c_str(), &file) == 0) {
            watch.pending |= 1u << i;
            watch.last_event_ms = now_ms;
        }
    }
}

// Closing the descriptor drops its folder watches; the reset also forgets pending changes.
// Harmless when not watching.
void stop_watch(FileWatch& watch) {
    if (watch.fd >= 0) close(watch.fd);
    watch = FileWatch();
}

// Reads every queued event and marks the files they name.
static void read_events(FileWatch& watch, long long now_ms) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t length = read(watch.fd, buffer, sizeof buffer);
        if (length <= 0) return;
        for (ssize_t at = 0; at < length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The folder itself moved or went: look at its path now, not at the next check.
            if ((event->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED)) != 0)
                watch.checked_ms = now_ms - kFolderCheckMs;
            if (event->len == 0) continue;
            for (size_t i = 0; i < watch.names.size(); ++i) {
                if (watch.folders[i] == event->wd && watch.names[i] == event->name) {
                    const unsigned bit = 1u << i;
                    watch.pending |= bit;
                    watch.last_event_ms = now_ms;
                    // A renamed file is whole, a closed one written; a new or modified one
                    // may still be half written.
                    if ((event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) != 0)
                        watch.writing &= ~bit;
                    else
                        watch.writing |= bit;
                }
            }
        }
    }
}

unsigned poll_watch(FileWatch& watch, long long now_ms) {
    if (watch.fd < 0) return 0;
    read_events(watch, now_ms);
    if (now_ms - watch.checked_ms >= kFolderCheckMs) check_folders(watch, now_ms);
    if (watch.pending == 0) return 0;
    if (watch.writing != 0 && now_ms - watch.last_event_ms < kSettleMs) return 0;
    unsigned changed = watch.pending;
    watch.pending = 0;
    watch.writing = 0;
    return changed;
}

std::string lost_folder_text(const FileWatch& watch, size_t i, bool folder_name_only) {
    std::string folder = folder_of(watch.paths[i]);
    if (folder_name_only) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const size_t slash = folder.rfind('/');
        if (slash != std::string::npos && folder.size() > 1) folder.erase(0, slash + 1);
    }
    return watch.names[i] + ": its folder " + folder + " is gone; waiting for one of that name";
}

unsigned wait_watch(FileWatch& watch, int timeout_ms) {
    if (watch.fd < 0) return 0;
    long long end = monotonic_ms() + timeout_ms;
    for (;;) {
        long long now = monotonic_ms();
        unsigned changed = poll_watch(watch, now);
        if (changed != 0 || now >= end) return changed;
        // Wake for the next event, or when the write going on has settled.
        long long wake = end;
        if (watch.writing != 0 && watch.last_event_ms + kSettleMs < wake)
            wake = watch.last_event_ms + kSettleMs;
        // A lost folder is looked for again at the next check.
        if (watch.lost != 0 && watch.checked_ms + kFolderCheckMs < wake)
            wake = watch.checked_ms + kFolderCheckMs;
        pollfd waiting = {watch.fd, POLLIN, 0};
        int wait = static_cast<int>(wake - now);
        // A signal (Ctrl-C) ends the wait: the caller looks at why.
        if (poll(&waiting, 1, wait < 1 ? 1 : wait) < 0) return 0;
    }
}

}  // namespace follow
