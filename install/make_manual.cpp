// Writes a program's manual page or shell completion from the option table that makes its
// --help, so that what is installed cannot say other than the program does.
//   make_manual man|bash|zsh quarv|quarv-render OUTPUT
#include <cstdio>
#include <cstring>
#include <string>

#include "app/core/command_line.h"
#include "base/usage_page.h"
#include "base/version.h"
#include "render/render_options.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_manual man|bash|zsh quarv|quarv-render OUTPUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string program = argv[2];
    if (program != "quarv" && program != "quarv-render") {
        std::fprintf(stderr, "make_manual: no program %s\n", argv[2]);
        return 2;
    }
    const base::UsagePage page =
        program == "quarv" ? app::quarv_usage_page() : render::render_usage_page();
    std::string text;
    if (kind == "man") {
        text = base::format_man_page(page, base::kVersion);
    } else if (kind == "bash") {
        text = base::format_bash_completion(page);
    } else if (kind == "zsh") {
        text = base::format_zsh_completion(page);
    } else {
        std::fprintf(stderr, "make_manual: no kind %s\n", argv[1]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr || std::fputs(text.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_manual: can't write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
