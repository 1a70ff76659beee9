// Every value stands before its comment on its line, so the reader takes number lines as
// numbers and skips the comments; the "@" line without a line end ends the file.
#include "rules/rule_writer.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/report.h"
#include "base/safe_file.h"
#include "base/settings.h"
#include "rules/file_names.h"

namespace rules {

// Writes the rule table in three layouts that the rule reader can take back. The save functions
// open a file, run one layout function on its stream and report a failure to the user. Names and
// flags change only after the file is complete, so a failed save leaves the state in memory as it
// was. The two named saves share write_file, while the temporary file is created, closed and
// removed by its own code.
static const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string date_line(std::time_t when) {
    std::tm local;
    localtime_r(&when, &local);
    // Own tables instead of strftime: the names must not follow the locale.
    char text[64];
    // "%3d" supplies the blank before the day and pads it to three places: day 21 gives "Dec 21",
    // day 5 gives "Dec" and two blanks before the 5. tm_year counts from 1900, so 98 prints as
    // 1998.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n",
                  kWeekdays[local.tm_wday % 7], kMonths[local.tm_mon % 12], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
    return text;
}

static const char* loaded_rule_file(const RuleSet& set) {
    return set.rule_file_name[0] != '\0' ? set.rule_file_name : "(none)";
}

// A line of any length: printf's counts are ints, and a text past 2 GiB would wrap them.
static void put_line(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

static void write_rules(std::FILE* out, const RuleSet& set) {
    for (const std::string& rule : set.rules) put_line(out, rule);
}

static int stream_result(std::FILE* out) {
    // The error mark of a stream stays set once a write has failed, so one check after the last
    // fprintf covers all the earlier ones.
    return std::ferror(out) ? -1 : 0;
}

int write_rule_file(std::FILE* out, const RuleSet& set, const char* name, std::time_t when) {
    std::fprintf(out, "# %s\n", name);
    std::fprintf(out, "# %s", date_line(when).c_str());
    std::fprintf(out, "%s\t# recursion level\n", set.depth_text);
    std::fprintf(out, "%3.3f\t# angle\n", set.basic_angle);
    std::fprintf(out, "%3.3f\t# thickness\n", set.thickness);
    std::fputs("# axiom:\n", out);
    put_line(out, set.axiom);
    write_rules(out, set);
    std::fprintf(out, "%c  # end", '@');
    return stream_result(out);
}

int write_temporary_rule_file(std::FILE* out, const RuleSet& set, std::time_t when) {
    std::fprintf(out,
                 "# Quarv temporary file. Transformation rules currently in Quarv's memory\n# %s",
                 date_line(when).c_str());
    std::fprintf(out, "# Current rulefile: %s\n", loaded_rule_file(set));
    std::fprintf(out, "%s\t# number of recursions\n", set.depth_text);
    std::fprintf(out, "%3.3f\t# angle\n", set.basic_angle);
    std::fprintf(out, "%3.3f\t# thickness\n", set.thickness);
    std::fputs("# axiom:\n", out);
    put_line(out, set.axiom);
    std::fprintf(out, "# Transformation rules:\n");
    write_rules(out, set);
    std::fprintf(out, "%c\t# end", '@');
    return stream_result(out);
}

int write_mutated_rules(std::FILE* out, const RuleSet& set, const char* name, std::time_t when) {
    std::fprintf(out, "# Quarv Mutation %s\n# %s", name, date_line(when).c_str());
    std::fprintf(out, "# Current rulefile: %s\n", loaded_rule_file(set));
    std::fprintf(out, "%s\n", set.depth_text);
    std::fprintf(out, "%f\n", set.basic_angle);
    std::fprintf(out, "%f\n", set.thickness);
    put_line(out, set.axiom);
    write_rules(out, set);
    std::fprintf(out, "%c", '@');
    return stream_result(out);
}

// Runs the writer into a safe save of path: the file is replaced only when every byte
// was written, and a failure says which file and why.
template <typename Writer>
static int write_file(const char* path, const char* open_failure, Writer writer) {
    base::SafeSave save;
    if (base::begin_save(save, path) != 0) {
        std::string text =
            std::string(open_failure) + "\n" + base::write_error_text(path, save.error);
        base::report_message(text.c_str());
        return -1;
    }
    // A full disk often shows only when the last bytes go out: the user must not believe
    // the rules were saved.
    if (base::end_save(save, writer(save.stream)) != 0) {
        base::report_message(base::write_error_text(path, save.error).c_str());
        return -1;
    }
    return 0;
}

int save_rule_file(RuleSet& set, const char* path, std::time_t when) {
    int result = write_file(path, "Unable to open file for writing.", [&](std::FILE* out) {
        return write_rule_file(out, set, name_part(path), when);
    });
    if (result != 0) return result;
    // Done only after the save succeeded: until then the set keeps the names of the earlier file
    // and the rules still count as changed.
    set_rule_file_names(set, path);
    rules::rule_status.rules_changed = 0;
    return 0;
}

int save_mutated_rules(const RuleSet& set, const char* path, std::time_t when) {
    int result = write_file(path, "Unable to open file for writing.", [&](std::FILE* out) {
        return write_mutated_rules(out, set, name_part(path), when);
    });
    if (result != 0) return result;
    rules::rule_status.rules_changed = 0;
    return 0;
}

int save_temporary_rule_file(const RuleSet& set, std::time_t when, std::string* path) {
    int error = 0;
    std::FILE* out = base::create_private_file(kTemporaryRuleFile, path, &error);
    if (out == nullptr) {
        std::string text = std::string("Unable to open temporary file for writing.\n") +
                           base::write_error_text(kTemporaryRuleFile, error);
        base::report_message(text.c_str());
        return -1;
    }
    int result = write_temporary_rule_file(out, set, when);
    // The reason is copied before fclose, which may set errno itself.
    error = result != 0 ? errno : 0;
    // Closing flushes the last buffered bytes and can fail although each fprintf seemed to work.
    // Its error counts only when the writing went well, so the first failure is the one told.
    if (std::fclose(out) != 0 && result == 0) {
        result = -1;
        error = errno;
    }
    if (result == 0) return 0;
    // EIO stands in when a failure left no error number, so the message still has a reason to
    // give.
    base::report_message(base::write_error_text(path->c_str(), error != 0 ? error : EIO).c_str());
    remove_temporary_rule_file(*path);
    return -1;
}

void remove_temporary_rule_file(const std::string& path) {
    base::remove_private_file(path);
}

}  // namespace rules
