// Rules for the path that the file selector edits: normalising it, splitting off the
// directory, completing a file name, which typed characters are taken, and what Enter does.
// Paths use "/" and keep the letter case the file system stores.
#pragma once

#include <cstddef>

namespace gui {

// Makes a non-empty path absolute against the current directory and resolves "." and
// "..". A path that ends in "/" (or whose last part is "." or "..") ends in "/" after.
// Returns -1 when the result does not fit into size bytes; the path is then unchanged.
int normalise_path(char* path, size_t size);

// Length of the directory part of path: everything up to and including the last "/".
size_t directory_length(const char* path);

// True when path ends in a file name, that is, it is not empty and does not end in "/".
bool has_file_name(const char* path);

// True when filter names exactly one extension (it holds no blank, comma or semicolon).
bool filter_is_single(const char* filter);

// True when a file of this name passes the filter: an empty or null filter passes every
// name, otherwise the name's extension must equal one of the filter's, ignoring case.
bool filter_matches(const char* filter, const char* name);

// Appends "." and the filter when the filter is a single extension and the file name part
// of path has no dot. Returns -1 when that does not fit into size bytes (path unchanged).
int add_default_extension(char* path, size_t size, const char* filter);

// The save selector's completion for a filter of several extensions ("l;ls;qv"): a file
// name part without a dot gets the extension of proposal's file name when the filter
// lists it, else the filter's first. Other filters and names with a dot are left as they
// are. Returns -1 when that does not fit into size bytes (path unchanged).
int add_save_extension(char* path, size_t size, const char* filter, const char* proposal);

// True for a character the path field takes as typed: backspace and codes 32 to 127.
bool path_char_accepted(int c);

enum class EnterAction {
    kRescan,          // the path ends in "/": list that directory
    kEnterDirectory,  // the path names a directory: add "/" and list it
    kAccept,          // anything else is the answer
};

// What Enter in the path field does with this path (a directory is looked up on disk).
EnterAction path_enter_action(const char* path);

}  // namespace gui
