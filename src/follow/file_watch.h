// Watching files for saves: inotify on the folders that hold them, so that editors that
// write a new file and rename it over the old one are seen as well as those that write
// in place. A rename over the file (the new file is complete) or the close of an in-place
// write ends a save, which is reported at once; a write that has not ended counts once its
// file has been quiet for kSettleMs, and changes within it count as one save.
#pragma once

#include <string>
#include <vector>

namespace follow {

constexpr int kSettleMs = 150;  // milliseconds without a new event before an unended write counts

struct FileWatch {
    int fd = -1;                     // the inotify descriptor; -1 while not watching
    std::vector<std::string> paths;  // the files as given, in the caller's order
    std::vector<std::string> names;  // their name parts, as inotify reports them
    std::vector<int> folders;        // watch descriptor of each file's folder
    unsigned pending = 0;            // bit i: file i changed since the last report
    unsigned writing = 0;            // bit i: file i is written in place, no close seen yet
    long long last_event_ms = 0;     // monotonic milliseconds of the latest change
    // A folder renamed away or removed, or replaced by a new one of the same name: the
    // watch follows the path, not the folder it first found there.
    std::vector<std::pair<unsigned long long, unsigned long long>> folder_ids;  // device, inode
    unsigned lost = 0;         // bit i: file i's folder is gone (no folder at its path)
    long long checked_ms = 0;  // when the folders' paths were last looked at
};

// Watches the files (at most 32; empty paths are left out, keeping their bit unused).
// Returns 0, or -1 with the reason in *error (the watch is then stopped).
int start_watch(FileWatch& watch, const std::vector<std::string>& paths, std::string* error);

void stop_watch(FileWatch& watch);

// Monotonic milliseconds, the clock poll_watch compares with.
long long monotonic_ms();

// How often poll_watch looks whether a folder's path still names the folder watched.
constexpr int kFolderCheckMs = 200;

// Reads the events that have come, without waiting. Returns a set of bits, bit i for file
// i, once no file is still being written, or once changes have been quiet for kSettleMs at
// now_ms; 0 while none or still settling. A folder that has gone sets the file's bit in
// watch.lost until a folder of that name is back; then the file counts as saved if it is
// there.
unsigned poll_watch(FileWatch& watch, long long now_ms);

// The line that tells that file i's folder is gone ("w.ls: its folder DIR is gone;
// waiting for one of that name"). With folder_name_only, DIR is the folder's last name
// only, for a status line too short for whole paths.
std::string lost_folder_text(const FileWatch& watch, size_t i, bool folder_name_only = false);

// As poll_watch, but waits up to timeout_ms for events to come and settle.
unsigned wait_watch(FileWatch& watch, int timeout_ms);

}  // namespace follow
