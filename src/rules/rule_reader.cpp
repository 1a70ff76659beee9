// Lines are read whole into a growing buffer: the writer and the mutation make rules
// longer than any fixed line size, and splitting them would turn one rule into two.
#include "rules/rule_reader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/report.h"
#include "base/safe_file.h"
#include "base/settings.h"
#include "rules/clean_line.h"
#include "rules/file_names.h"

namespace rules {

// The next line without its newline; false at the end of the stream.
static bool read_line(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    return c != EOF || !line.empty();
}

// The depth as atoi reads it, when it fits an int.
static bool read_depth(const char* text, int* depth) {
    errno = 0;
    const long number = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) return false;
    *depth = static_cast<int>(number);
    return true;
}

// The angle or thickness as atof reads it, when it is a finite float: the writers print
// an infinity as "inf", which reads back as an axiom.
static bool read_float(const char* text, float* value) {
    const float number = static_cast<float>(std::atof(text));
    if (!std::isfinite(number)) return false;
    *value = number;
    return true;
}

static int bad_number(long line_number, const std::string& line, base::Result* problem) {
    char text[80];
    std::snprintf(text, sizeof text, "line %ld: number out of range: %.24s%s", line_number,
                  line.c_str(), line.size() > 24 ? "..." : "");
    if (problem != nullptr) *problem = base::failure(text);
    return kReadBadNumber;
}

int read_rule_stream(RuleSet& set, std::FILE* in, base::Result* problem) {
    if (problem != nullptr) *problem = base::success();
    free_rules(set);
    int depth = 0;
    int numbers = 0;
    bool have_axiom = false;
    long line_number = 0;
    std::string line;
    try {
        while (read_line(in, line)) {
            ++line_number;
            clean_line(&line[0]);
            line.resize(std::char_traits<char>::length(line.c_str()));
            if (line[0] == '@') break;
            if (line.empty()) continue;
            if (is_number_line(line.c_str())) {
                ++numbers;
                bool fits = true;
                if (numbers == 1) {
                    fits = read_depth(line.c_str(), &depth);
                    if (depth < 0) depth = 0;
                } else if (numbers == 2) {
                    fits = read_float(line.c_str(), &set.basic_angle);
                } else if (numbers == 3) {
                    fits = read_float(line.c_str(), &set.thickness);
                }
                if (!fits) return bad_number(line_number, line, problem);
            } else if (!have_axiom) {
                set.axiom = line;
                have_axiom = true;
            } else if (set.rules.size() < static_cast<size_t>(kMaxRules)) {
                set.rules.push_back(line);
            }
        }
    } catch (const std::bad_alloc&) {
        return kReadNoMemory;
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

// A file with a bad number is not loaded in part: the table is emptied.
static void report_bad_number(RuleSet& set, const char* path, const base::Result& problem) {
    free_rules(set);
    std::string text = std::string(path) + " " + problem.message;
    base::report_message(text.c_str());
}

// Reads an open rule file in as Load Rules does; name stands for it in messages and names.
static int load_opened(RuleSet& set, std::FILE* in, const char* path) {
    base::Result problem;
    int depth = read_rule_stream(set, in, &problem);
    if (depth == kReadBadNumber) {
        std::fclose(in);
        report_bad_number(set, path, problem);
        return -1;
    }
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

int load_rule_file(RuleSet& set, char* path) {
    trim_path(path);
    if (path[0] == '\0') return -1;
    free_rules(set);
    std::FILE* in = open_rule_file(path);
    if (in == nullptr) return -1;
    return load_opened(set, in, path);
}

int load_rule_stream(RuleSet& set, std::FILE* in, const char* name) {
    free_rules(set);
    return load_opened(set, in, name);
}

int read_edited_rules(RuleSet& set, const char* path) {
    free_rules(set);
    int error = 0;
    std::FILE* in = base::open_for_reading(path, "r", &error);
    if (in == nullptr) return -1;
    base::Result problem;
    int depth = read_rule_stream(set, in, &problem);
    if (close_read(in, path) != 0) {
        free_rules(set);
        return -1;
    }
    rules::rule_status.rules_changed = 1;
    if (depth == kReadBadNumber) {
        report_bad_number(set, path, problem);
        set_text_forms(set, 0);
        return kReadBadNumber;
    }
    set_text_forms(set, depth);
    return 0;
}

}  // namespace rules
