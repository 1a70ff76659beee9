// The naming rules for files derived from a rule or production file: name part, extension
// replacement and the names a loaded rule file sets. Paths use "/" as separator.
#pragma once

#include <cstddef>

#include "rules/rule_set.h"

namespace rules {

// The name part of a path: everything after its last "/".
const char* name_part(const char* path);

// Writes source with the extension of its name part replaced: everything up to and
// including the last dot of the name part, then extension (TREE.QV, "out": TREE.out); a
// name part without a dot gets the extension appended directly (TREE, "out": TREEout).
// Does nothing when source is empty. The result is cut to size - 1 characters.
void replace_extension(const char* source, char* destination, const char* extension,
                       size_t size = kFileNameSize);

// Makes path the rule file path and derives the rule file name, the production, MIDI and
// mutation file names and the production title from it (not the map file name).
void set_rule_file_names(RuleSet& set, const char* path);

// A name for a new file beside path: path itself when taken(path) is false, else the
// first of NAME-2.EXT, NAME-3.EXT ... (the extension kept) that is not taken. Cut to size.
void untaken_file_name(const char* path, char* destination, bool (*taken)(const char*),
                       size_t size = kFileNameSize);

// After reading a production file: the MIDI file name and the production title from it.
void set_production_file_names(RuleSet& set, const char* path);

}  // namespace rules
