// Folders, not files, are watched: a file replaced by a rename is a new inode, and a
// watch on the old one would never hear of it again.
#include "follow/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace follow {

static constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE;
static constexpr size_t kMaxFiles = 32;

static std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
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
        if (!path.empty()) {
            std::string dir = folder_of(path);
            folder = inotify_add_watch(watch.fd, dir.c_str(), kEvents);
            if (folder < 0) {
                *error = dir + ": " + std::strerror(errno);
                stop_watch(watch);
                return -1;
            }
        }
        size_t slash = path.rfind('/');
        watch.paths.push_back(path);
        watch.names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
        watch.folders.push_back(folder);
    }
    return 0;
}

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
    if (watch.pending == 0) return 0;
    if (watch.writing != 0 && now_ms - watch.last_event_ms < kSettleMs) return 0;
    unsigned changed = watch.pending;
    watch.pending = 0;
    watch.writing = 0;
    return changed;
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
        pollfd waiting = {watch.fd, POLLIN, 0};
        int wait = static_cast<int>(wake - now);
        // A signal (Ctrl-C) ends the wait: the caller looks at why.
        if (poll(&waiting, 1, wait < 1 ? 1 : wait) < 0) return 0;
    }
}

}  // namespace follow
