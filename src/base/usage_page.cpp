#include "base/usage_page.h"

#include <algorithm>
#include <cctype>

namespace base {

// The text column of a section: two blanks after its longest term, but no further right
// than this; a longer term puts its text on the next line.
constexpr size_t kLongestTextColumn = 28;
constexpr size_t kIndent = 2;

static std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// text's words in lines of at most width characters (a longer word on a line of its own).
static std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : words_of(text)) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

static size_t text_column(const UsageSection& section) {
    size_t longest = 0;
    for (const UsageItem& item : section.items)
        if (kIndent + item.term.size() + 2 <= kLongestTextColumn)
            longest = std::max(longest, item.term.size());
    return kIndent + longest + 2;
}

std::string format_help(const UsagePage& page) {
    std::string help = "usage: " + page.program + " " + page.synopsis + "\n";
    for (const std::string& line : wrap(page.summary, kHelpWidth)) help += line + "\n";
    for (const UsageSection& section : page.sections) {
        help += "\n" + section.title + ":\n";
        const size_t column = text_column(section);
        for (const UsageItem& item : section.items) {
            std::string left = std::string(kIndent, ' ') + item.term;
            std::vector<std::string> lines = wrap(item.text, kHelpWidth - column);
            if (left.size() + 2 > column) {
                help += left + "\n";
                left.clear();
            }
            if (lines.empty()) lines.push_back("");
            for (const std::string& line : lines) {
                left.resize(column, ' ');
                help += left + line + "\n";
                left.clear();
            }
        }
    }
    return help;
}

// Text as roff reads it: backslashes and minus signs escaped, no line taken for a request.
static std::string roff_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// An option's term: its names bold, their punctuation plain, its argument italic.
static std::string roff_option_term(const std::string& term) {
    std::string out;
    for (const std::string& word : words_of(term)) {
        if (!out.empty()) out += ' ';
        if (word[0] != '-') {
            out += "\\fI" + roff_text(word) + "\\fR";
            continue;
        }
        std::string name = word;
        std::string tail;
        while (!name.empty() && (name.back() == ',' || name.back() == ';')) {
            tail.insert(tail.begin(), name.back());
            name.pop_back();
        }
        out += "\\fB" + roff_text(name) + "\\fR" + tail;
    }
    return out;
}

static std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string format_man_page(const UsagePage& page, const char* version) {
    std::string man = ".TH " + upper(page.program) + " 1 \"\" \"" + page.program + " " + version +
                      "\" \"User Commands\"\n";
    man += ".SH NAME\n" + roff_text(page.program) + " \\- " + roff_text(page.summary) + "\n";
    man += ".SH SYNOPSIS\n.B " + roff_text(page.program) + "\n" + roff_text(page.synopsis) + "\n";
    man += ".SH DESCRIPTION\n";
    size_t start = 0;
    while (start <= page.purpose.size()) {
        size_t end = page.purpose.find("\n\n", start);
        if (end == std::string::npos) end = page.purpose.size();
        if (start > 0) man += ".PP\n";
        man += roff_text(page.purpose.substr(start, end - start)) + "\n";
        start = end + 2;
    }
    bool options = true;
    for (const UsageSection& section : page.sections) {
        man += ".SH \"" + upper(section.title) + "\"\n";
        for (const UsageItem& item : section.items) {
            man += ".TP\n";
            man += options ? roff_option_term(item.term) : "\\fB" + roff_text(item.term) + "\\fR";
            man += "\n" + roff_text(item.text) + "\n";
        }
        options = false;
    }
    if (!page.see_also.empty()) {
        man += ".SH \"SEE ALSO\"\n";
        for (size_t i = 0; i < page.see_also.size(); ++i) {
            const std::string& ref = page.see_also[i];
            const size_t paren = ref.find('(');
            man += ".BR " + roff_text(ref.substr(0, paren)) + " " + ref.substr(paren) +
                   (i + 1 < page.see_also.size() ? " ," : "") + "\n";
        }
    }
    return man;
}

}  // namespace base
