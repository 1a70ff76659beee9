// A program's command-line documentation, described once and written several ways: as
// the --help text (80 columns), as a manual page (roff) and as bash and zsh completion.
// Both programs build theirs from their option tables, so what is installed cannot say
// anything --help does not.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace base {

// One entry of a list: an option ("-o, --output FILE"), an environment variable or an
// exit status, and what it means (one paragraph; the formatter wraps it).
struct UsageItem {
    UsageItem(std::string term_text, std::string meaning, std::string offered = "")
        : term(std::move(term_text)), text(std::move(meaning)), complete(std::move(offered)) {}
    std::string term;
    std::string text;
    // What a shell offers for the option's value: "files" (any), "files:mid" or
    // "files:ini|map" (by extension), "folders", "words:xy zy zx", "value" (nothing to
    // offer); empty for an option without a value and for the other sections.
    std::string complete;
};

struct UsageSection {
    std::string title;  // "Options", "Environment", "Exit status"
    std::vector<UsageItem> items;
};

struct UsagePage {
    std::string program;                 // "quarv-render"
    std::string synopsis;                // after the program's name: "[options] RULEFILE"
    std::string summary;                 // what the program does, under --help's usage line
    std::string title;                   // the NAME line of the manual after the program
    std::string purpose;                 // the manual's description, paragraphs separated by "\n\n"
    std::vector<UsageSection> sections;  // the first is the options
    std::vector<std::string> see_also;   // "quarv(1)"
    std::string operand_complete;        // what the operands are, as UsageItem::complete
    std::string operand_name;            // "rule file"
};

constexpr size_t kHelpWidth = 80;  // a terminal's columns; no help line is wider

// "usage: PROGRAM SYNOPSIS", the summary, then each section: its title, and an item a
// line with the text wrapped at kHelpWidth, starting at a column of its own (on the next
// line when the term is too long for it).
std::string format_help(const UsagePage& page);

// The manual page in section 1: NAME, SYNOPSIS, DESCRIPTION, a section each (in capitals),
// SEE ALSO. Words of a term that start with '-' are bold, the rest italic.
std::string format_man_page(const UsagePage& page, const char* version);

// Completion scripts for the options of the first section and the operands: bash's for
// bash-completion's loader (completions/PROGRAM), zsh's for its fpath (_PROGRAM).
std::string format_bash_completion(const UsagePage& page);
std::string format_zsh_completion(const UsagePage& page);

}  // namespace base
