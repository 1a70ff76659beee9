// Writes a program's usage page as --help text, a manual page and shell completions.
#include "base/usage_page.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace base {

// The text column of a section: two blanks after its longest term, but no further right
// than this; a longer term puts its text on the next line.
constexpr size_t kLongestTextColumn = 28;
// Blanks before each term. text_column and format_help both count them, so the column one computes
// is the column the other fills.
constexpr size_t kIndent = 2;

// Splits at blanks only, so a tab or a newline stays inside its word. Runs of blanks give no empty
// words, and callers rely on that when they read word[0] unchecked.
static std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        // Blanks at the end of text leave start at the end with nothing after it; no word is added
        // for them.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// text's words in lines of at most width characters (a longer word on a line of its own).
static std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : words_of(text)) {
        // The 1 is the blank before the word: at width 10, "abcd" still takes a word of five
        // letters (4 + 1 + 5) but not one of six. The test for an empty line keeps an overlong
        // word from pushing an empty line ahead of itself.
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

// Terms of up to 24 characters count (2 + 24 + 2 = 28); longer ones are passed over so that they
// don't push the others' text to the right. A longest counted term of 12 gives column 16; a
// section with none gives 4.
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
            // The column is at most 28, so at least 52 characters remain for the text and the
            // subtraction can't wrap around.
            std::vector<std::string> lines = wrap(item.text, kHelpWidth - column);
            // True just for the terms text_column passed over: 25 characters make 2 + 25 + 2 = 29,
            // past the furthest column. Clearing left then makes the first text line start with
            // blanks alone.
            if (left.size() + 2 > column) {
                help += left + "\n";
                left.clear();
            }
            // The term is printed together with the first text line, so an item without text needs
            // one empty line or its term would be lost.
            if (lines.empty()) lines.push_back("");
            for (const std::string& line : lines) {
                // Pads the term up to the column on the first line; afterwards left is empty and
                // becomes the hanging indent. It can't cut a term, as those too long were cleared
                // above.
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
    // The zero-width \& goes in after the loop, so its own backslash isn't escaped: ".5" becomes
    // "\&.5".
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// An option's term: its names bold, their punctuation plain, its argument italic.
static std::string roff_option_term(const std::string& term) {
    // "-o, --output FILE" becomes "\fB\-o\fR, \fB\-\-output\fR \fIFILE\fR".
    std::string out;
    for (const std::string& word : words_of(term)) {
        if (!out.empty()) out += ' ';
        if (word[0] != '-') {
            out += "\\fI" + roff_text(word) + "\\fR";
            continue;
        }
        std::string name = word;
        std::string tail;
        // Characters come off the end of the name, so each goes in at the front of tail to keep
        // their order.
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
    // toupper is undefined for negative values other than EOF, which a plain char above 127 may
    // be; hence the detour through unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string format_man_page(const UsagePage& page, const char* version) {
    std::string man = ".TH " + upper(page.program) + " 1 \"\" \"" + page.program + " " + version +
                      "\" \"User Commands\"\n";
    man += ".SH NAME\n" + roff_text(page.program) + " \\- " + roff_text(page.title) + "\n";
    man += ".SH SYNOPSIS\n.B " + roff_text(page.program) + "\n" + roff_text(page.synopsis) + "\n";
    man += ".SH DESCRIPTION\n";
    size_t start = 0;
    // One pass a paragraph. For "ab\n\ncd" (size 6) the first ends at 2 and the next starts at 4;
    // that one ends at 6, and start becomes 8, which stops the loop. An empty purpose still gets
    // one pass, with an empty paragraph.
    while (start <= page.purpose.size()) {
        size_t end = page.purpose.find("\n\n", start);
        if (end == std::string::npos) end = page.purpose.size();
        if (start > 0) man += ".PP\n";
        man += roff_text(page.purpose.substr(start, end - start)) + "\n";
        start = end + 2;
    }
    // True for the first section only: its terms are taken apart into names and arguments, those
    // of later sections are set bold whole.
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
            // Each reference must contain a '(': without one paren is npos, and substr(paren)
            // throws.
            const size_t paren = ref.find('(');
            // .BR sets its arguments alternately bold and roman with no space between them, so
            // ".BR quarv (1) ," prints as "quarv(1),".
            man += ".BR " + roff_text(ref.substr(0, paren)) + " " + ref.substr(paren) +
                   (i + 1 < page.see_also.size() ? " ," : "") + "\n";
        }
    }
    return man;
}

// The names of an option's term ("-o", "--output") and whether it takes a value.
struct OptionNames {
    // With their dashes, without the commas between them.
    std::vector<std::string> names;
    std::string argument;  // empty for a flag
};

// "-o, --output FILE" gives the names "-o" and "--output" and the argument "FILE". Both completion
// scripts take their options from here.
static OptionNames option_names(const std::string& term) {
    OptionNames result;
    for (std::string word : words_of(term)) {
        if (word[0] != '-') {
            // The first word without a dash is the argument; further ones are ignored.
            if (result.argument.empty()) result.argument = word;
            continue;
        }
        while (!word.empty() && word.back() == ',') word.pop_back();
        result.names.push_back(word);
    }
    return result;
}

// No separator goes in while out is still empty, so "-o" and "--output" with "|" give
// "-o|--output".
static std::string joined(const std::vector<std::string>& words, const char* between) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : between) + word;
    return out;
}

// Cuts at the first colon: "files:ini|map" gives "ini|map". Text without a colon gives an empty
// string.
static std::string after_colon(const std::string& complete) {
    const size_t colon = complete.find(':');
    return colon == std::string::npos ? "" : complete.substr(colon + 1);
}

// The bash-completion command that offers what complete describes.
static std::string bash_action(const std::string& complete) {
    if (complete == "files") return "_filedir";
    if (complete == "folders") return "_filedir -d";
    // "files:ini|map" becomes _filedir '@(ini|map)', quoted so that the shell doesn't read the
    // pattern itself.
    if (complete.rfind("files:", 0) == 0) return "_filedir '@(" + after_colon(complete) + ")'";
    if (complete.rfind("words:", 0) == 0)
        return "COMPREPLY=($(compgen -W '" + after_colon(complete) + "' -- \"$cur\"))";
    // The shell's command that does nothing: the place it goes to needs a command even when there
    // is nothing to offer.
    return ":";
}

std::string format_bash_completion(const UsagePage& page) {
    // "quarv-render" gets the function _quarv_render; the command registered at the end keeps its
    // dash.
    std::string function = "_" + page.program;
    for (char& c : function)
        if (c == '-') c = '_';
    // With -s, _init_completion splits "--output=x" into prev and cur, so the one case on $prev
    // serves both "--output x" and "--output=x".
    std::string script = "# bash completion for " + page.program +
                         ", made from the option table of its --help\n" + function +
                         "()\n{\n    local cur prev words cword split\n"
                         "    _init_completion -s || return\n    case $prev in\n";
    std::vector<std::string> all;
    // The page must have at least one section, as front() of an empty vector is undefined.
    for (const UsageItem& item : page.sections.front().items) {
        const OptionNames option = option_names(item.term);
        all.insert(all.end(), option.names.begin(), option.names.end());
        // A flag gets no case branch, since the word after it is not its value; its names are
        // already in all.
        if (option.argument.empty()) continue;
        script += "        " + joined(option.names, "|") + ")\n            " +
                  bash_action(item.complete) + "\n            return\n            ;;\n";
    }
    // After the case, $split means a value was given with "=" to an option that has no branch, so
    // nothing is offered. Otherwise a word starting with '-' completes to option names, and the
    // rest to operands.
    script +=
        "    esac\n    $split && return\n    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W '" +
        joined(all, " ") + "' -- \"$cur\"))\n        return\n    fi\n    " +
        bash_action(page.operand_complete) + "\n} &&\n    complete -F " + function + " " +
        page.program + "\n";
    return script;
}

// The zsh _arguments action for what complete describes.
static std::string zsh_action(const std::string& complete) {
    if (complete == "files") return "_files";
    if (complete == "folders") return "_files -/";
    if (complete.rfind("files:", 0) == 0) {
        // The qualifier (-.) keeps plain files, links to them included. The double quotes are
        // harmless inside the spec's single quotes.
        return "_files -g \"*.(" + after_colon(complete) + ")(-.)\"";
    }
    if (complete.rfind("words:", 0) == 0) return "(" + after_colon(complete) + ")";
    // To _arguments a single blank means that a value is required but no matches can be offered.
    return " ";
}

// Text inside '...': no quote ends the word; in an option's [description] no bracket
// ends it, and in the value's message (between colons) no colon.
static std::string zsh_quoted(const std::string& text, const char* special) {
    std::string out;
    for (char c : text) {
        if (c == '\'') {
            // Closes the quoted word, adds an escaped quote and opens the word again.
            out += "'\\''";
            continue;
        }
        if (c == '\\' || std::strchr(special, c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

std::string format_zsh_completion(const UsagePage& page) {
    std::string script = "#compdef " + page.program + "\n# zsh completion for " + page.program +
                         ", made from the option table of its --help\n_arguments -s -S \\\n";
    for (const UsageItem& item : page.sections.front().items) {
        const OptionNames option = option_names(item.term);
        std::vector<std::string> forms;
        for (const std::string& name : option.names) {
            std::string form = name;
            // Two characters mean a short option: "-o+" takes its value in the same word or the
            // next, "--output=" after the sign or in the next word.
            if (!option.argument.empty()) form += name.size() == 2 ? "+" : "=";
            forms.push_back(form);
        }
        std::string spec;
        // Several names share one spec through brace expansion, '(-o
        // --output)'{-o+,--output=}'[...]', whose braces must stand outside the quotes. The list
        // in parentheses stops zsh offering one name once another is given. An option needs at
        // least one name, as the other branch reads forms.front().
        if (forms.size() > 1)
            spec = "'(" + joined(option.names, " ") + ")'{" + joined(forms, ",") + "}'";
        else
            spec = "'" + forms.front();
        spec += "[" + zsh_quoted(item.text, "[]") + "]";
        if (!option.argument.empty())
            spec += ":" + zsh_quoted(option.argument, ":") + ":" + zsh_action(item.complete);
        // Closes the quote that both branches above left open; the backslash continues the
        // _arguments command.
        script += "  " + spec + "' \\\n";
    }
    // Last argument of _arguments, so no backslash follows it. The 1 stands for the first operand.
    script += "  '1:" + page.operand_name + ":" + zsh_action(page.operand_complete) + "'\n";
    return script;
}

}  // namespace base
