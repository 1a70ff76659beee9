// Opening files so that no failure goes unnoticed and no failed save costs the old file.
// A save writes a temporary file in the target's folder and renames it over the target
// only once every byte is on the disk; a read opens regular files only, and never waits
// on a FIFO. Failures give their text as "Can't write PATH: REASON", the reason being
// the system's.
#pragma once

#include <cstdio>
#include <string>

namespace base {

// One save in progress. Fields are the helper's; the writer uses stream only.
struct SafeSave {
    std::FILE* stream = nullptr;   // where the bytes go: the temporary file, or the device
    std::string target;            // the path the save replaces
    std::string temporary;         // the temporary file; empty when writing a device in place
    int error = 0;                 // errno of the first failure, 0 while none
    int slot = -1;                 // the entry in the table the signal handler cleans up
    bool standard_output = false;  // the bytes gather in an unnamed file, then go to stdout
};

// "Can't read PATH: REASON" / "Can't write PATH: REASON" for the errno value error.
std::string read_error_text(const char* path, int error);
std::string write_error_text(const char* path, int error);

// Opens path for a save: a temporary file beside it (beside the file a symbolic link
// names), or, for a device or FIFO that already exists, the path itself (a FIFO without
// a reader fails instead of blocking). A file we may write in a folder where we may not
// create one is refused (kFolderNotWritable): written in place, a failure would cost the
// old file. suffix ends the temporary file's
// name, for writers that choose the format by the extension (".png"). Returns 0, or -1
// with save.error set and nothing left on disk. Between begin_save and commit_save or
// cancel_save, SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary file before they
// take their course, and a file size limit (SIGXFSZ) fails the write instead of ending
// the program.
// kStandardOutputPath writes the program's standard output (a pipe, a file, a socket):
// the writer gets an unnamed temporary file, which it may seek in, and commit_save copies
// it to standard output.
int begin_save(SafeSave& save, const char* path, const char* suffix = "");

// The path that names the program's standard output to begin_save.
constexpr const char* kStandardOutputPath = "/dev/stdout";

// Flushes, syncs and closes the stream, then renames the temporary file over the target.
// The temporary file takes the mode of the file it replaces, or that of a new file.
// Returns 0, or -1 with save.error set, the temporary file removed and the target as it
// was. A stream that already has an error fails here too.
int commit_save(SafeSave& save);

// Closes the stream and removes the temporary file: the target stays as it was.
void cancel_save(SafeSave& save);

// The end of a save whose writer returned write_result: commit_save after a 0, else
// cancel_save with the reason (errno at the time of the call) in save.error. Returns 0
// when the file was saved, else -1.
int end_save(SafeSave& save, int write_result);

// For libraries that write to a path of their own: the path to hand them, the temporary
// file begin_save created (or the device). commit_save then syncs what they wrote.
inline const char* save_path(const SafeSave& save) {
    return save.temporary.empty() ? save.target.c_str() : save.temporary.c_str();
}

// A file of a fixed name that no other program or instance can have planted or share:
// name in a new folder of our own (mode 0700, made under $TMPDIR or /tmp), created
// with O_EXCL | O_NOFOLLOW and mode 0600. Returns the stream with *path set to the
// file's path, or nullptr with *error set and nothing left on disk.
std::FILE* create_private_file(const char* name, std::string* path, int* error);

// Removes a file made by create_private_file and its folder.
void remove_private_file(const std::string& path);

// After a library that writes by path (save_path) failed without a usable errno: the
// reason, found by writing one more byte at the end of what it wrote (a full disk or the
// file size limit fail the same way again); EIO when that byte goes through.
int probe_write_error(const SafeSave& save);

// Stands for "not a regular file" where an errno value is expected.
constexpr int kNotRegularFile = -1;
// Stands for "the folder does not let the new file be made" where an errno value is
// expected: the file could be written in place, which a save never does.
constexpr int kFolderNotWritable = -2;

// Opens path for reading when it is a regular file. nullptr on failure with *error set:
// the errno value, EISDIR for a folder, kNotRegularFile for a FIFO or device (a FIFO is
// never waited on).
std::FILE* open_for_reading(const char* path, const char* mode, int* error);

// The errno value of a failed read on in (EIO when the stream kept none), 0 when in has
// no error.
int read_error(std::FILE* in);

// The system's reason for error, with kNotRegularFile as "Not a regular file".
const char* error_reason(int error);

}  // namespace base
