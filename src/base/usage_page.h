// A program's command-line documentation, described once and written two ways: as the
// --help text (80 columns) and as a manual page (roff). Both programs build theirs from
// their option tables, so the manual cannot say anything --help does not.
#pragma once

#include <string>
#include <vector>

namespace base {

// One entry of a list: an option ("-o, --output FILE"), an environment variable or an
// exit status, and what it means (one paragraph; the formatter wraps it).
struct UsageItem {
    std::string term;
    std::string text;
};

struct UsageSection {
    std::string title;  // "Options", "Environment", "Exit status"
    std::vector<UsageItem> items;
};

struct UsagePage {
    std::string program;                 // "quarv-render"
    std::string synopsis;                // after the program's name: "[options] RULEFILE"
    std::string summary;                 // one line: what the program does
    std::string purpose;                 // the manual's description, paragraphs separated by "\n\n"
    std::vector<UsageSection> sections;  // the first is the options
    std::vector<std::string> see_also;   // "quarv(1)"
};

constexpr size_t kHelpWidth = 80;  // a terminal's columns; no help line is wider

// "usage: PROGRAM SYNOPSIS", the summary, then each section: its title, and an item a
// line with the text wrapped at kHelpWidth, starting at a column of its own (on the next
// line when the term is too long for it).
std::string format_help(const UsagePage& page);

// The manual page in section 1: NAME, SYNOPSIS, DESCRIPTION, a section each (in capitals),
// SEE ALSO. Words of a term that start with '-' are bold, the rest italic.
std::string format_man_page(const UsagePage& page, const char* version);

}  // namespace base
