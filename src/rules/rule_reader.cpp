// Lines are read whole into a growing buffer: the writer and the mutation make rules
// longer than any fixed line size, and splitting them would turn one rule into two.
#include "rules/rule_reader.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "rules/clean_line.h"
#include "rules/file_names.h"
#include "base/report.h"
#include "base/safe_file.h"
#include "base/settings.h"

namespace rules {

// The next line without its newline; false at the end of the stream.
static bool read_line(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    return c != EOF || !line.empty();
}

int read_rule_stream(RuleSet& set, std::FILE* in) {
    free_rules(set);
    int depth = 0;
    int numbers = 0;
    bool have_axiom = false;
    std::string line;
    try {
        while (read_line(in, line)) {
            clean_line(&line[0]);
            line.resize(std::char_traits<char>::length(line.c_str()));
            if (line[0] == '@') break;
            if (line.empty()) continue;
            if (is_number_line(line.c_str())) {
                ++numbers;
                if (numbers == 1) {
                    depth = std::atoi(line.c_str());
                    if (depth < 0) depth = 0;
                } else if (numbers == 2) {
                    set.basic_angle = static_cast<float>(std::atof(line.c_str()));
                } else if (numbers == 3) {
                    set.thickness = static_cast<float>(std::atof(line.c_str()));
                }
            } else if (!have_axiom) {
                set.axiom = line;
                have_axiom = true;
            } else if (set.rules.size() < static_cast<size_t>(kMaxRules)) {
                set.rules.push_back(line);
            }
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    set.depth = depth;
    return depth;
}

// Linux file names may hold blanks and "#": a path loses only the white space around it
// (and a line end), where a rule line loses every blank and its comment.
static void trim_path(char* path) {
    size_t start = 0;
    while (path[start] != '\0' && std::isspace(static_cast<unsigned char>(path[start]))) ++start;
    size_t end = std::strlen(path);
    while (end > start && std::isspace(static_cast<unsigned char>(path[end - 1]))) --end;
    std::memmove(path, path + start, end - start);
    path[end - start] = '\0';
}

// Opens path for reading, or tells why not: a missing file is "File not found", as it
// always was; a file that is there but cannot be read (a folder, a FIFO, no permission)
// says so.
static std::FILE* open_rule_file(const char* path) {
    int error = 0;
    std::FILE* in = base::open_for_reading(path, "r", &error);
    if (in != nullptr) return in;
    std::string text = base::read_error_text(path, error);
    if (error == ENOENT) text = "File not found\n" + text;
    base::report_message(text.c_str());
    return nullptr;
}

// Closes in; -1 after telling the reason when reading it failed part-way.
static int close_read(std::FILE* in, const char* path) {
    const int error = base::read_error(in);
    std::fclose(in);
    if (error == 0) return 0;
    base::report_message(base::read_error_text(path, error).c_str());
    return -1;
}

int load_rule_file(RuleSet& set, char* path) {
    trim_path(path);
    if (path[0] == '\0') return -1;
    free_rules(set);
    std::FILE* in = open_rule_file(path);
    if (in == nullptr) return -1;
    int depth = read_rule_stream(set, in);
    if (depth < 0) base::fatal_error("Memory Allocation Error");
    if (close_read(in, path) != 0) {
        free_rules(set);
        return -1;
    }
    rules::rule_status.mutated = 0;
    rules::rule_status.rules_changed = 0;
    set_text_forms(set, depth);
    set_rule_file_names(set, path);
    replace_extension(set.rule_file_path, base::settings.map_file_name, "ini",
                      sizeof base::settings.map_file_name);
    return 0;
}

int read_edited_rules(RuleSet& set, const char* path) {
    free_rules(set);
    int error = 0;
    std::FILE* in = base::open_for_reading(path, "r", &error);
    if (in == nullptr) return -1;
    int depth = read_rule_stream(set, in);
    if (close_read(in, path) != 0) {
        free_rules(set);
        return -1;
    }
    rules::rule_status.rules_changed = 1;
    set_text_forms(set, depth);
    return 0;
}

}  // namespace rules
