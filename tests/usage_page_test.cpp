// Tests of the usage page's help text and manual page.
#include "base/usage_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

base::UsagePage small_page() {
    base::UsagePage page;
    page.program = "tool";
    page.synopsis = "[options] FILE";
    page.summary = "Does one thing.";
    page.title = "do one thing";
    page.purpose = "First paragraph.\n\n.Second paragraph, starting with a dot.";
    page.sections = {
        {"Options",
         {{"-o, --output FILE", "where it goes (- for standard output)"},
          {"    --a-very-long-option-name VALUE", "text on the next line"},
          {"-w",
           "word word word word word word word word word word word word word word word "
           "word word word word word word word"}}},
        {"Exit status", {{"0", "done"}, {"2", "a bad command line"}}},
    };
    page.see_also = {"other(1)", "more(5)"};
    return page;
}

// Text columns line up within a section, long terms push their text to the next line,
// and text wraps at word boundaries inside 80 columns.
TEST(UsagePage, HelpLayout) {
    EXPECT_EQ(base::format_help(small_page()),
              "usage: tool [options] FILE\n"
              "Does one thing.\n"
              "\n"
              "Options:\n"
              "  -o, --output FILE  where it goes (- for standard output)\n"
              "      --a-very-long-option-name VALUE\n"
              "                     text on the next line\n"
              "  -w                 word word word word word word word word word word word word\n"
              "                     word word word word word word word word word word\n"
              "\n"
              "Exit status:\n"
              "  0  done\n"
              "  2  a bad command line\n");
}

// The manual: option names bold and their values italic, minus signs escaped, no text
// line read as a request, the sections in capitals.
TEST(UsagePage, ManPageMarkup) {
    const std::string man = base::format_man_page(small_page(), "1.0");
    for (const char* part : {
             ".TH TOOL 1 \"\" \"tool 1.0\" \"User Commands\"\n",
             ".SH NAME\ntool \\- do one thing\n",
             ".SH SYNOPSIS\n.B tool\n[options] FILE\n",
             ".SH DESCRIPTION\nFirst paragraph.\n.PP\n\\&.Second paragraph",
             ".SH \"OPTIONS\"\n.TP\n\\fB\\-o\\fR, \\fB\\-\\-output\\fR \\fIFILE\\fR\n"
             "where it goes (\\- for standard output)\n",
             ".SH \"EXIT STATUS\"\n.TP\n\\fB0\\fR\ndone\n",
             ".SH \"SEE ALSO\"\n.BR other (1) ,\n.BR more (5)\n",
         })
        EXPECT_NE(man.find(part), std::string::npos) << part << "\nin\n" << man;
}

}  // namespace
