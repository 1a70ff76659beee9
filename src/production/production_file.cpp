// Get Production reads into a buffer of the size that holds now, so a size raised since
// the last production applies to files as well.
#include "production/production_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/report.h"
#include "base/safe_file.h"
#include "base/settings.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/file_names.h"

namespace production {

int write_production_stream(std::FILE* out) {
    std::fwrite(production_text(), 1, production_length(), out);
    std::fputc('\n', out);
    return std::ferror(out) ? -1 : 0;
}

int read_production_stream(std::FILE* in) {
    const long size = base::settings.max_production_size;
    const long limit = size - kSpaceMargin;
    if (!renew_buffers(size, 1)) {
        base::report_message("Memory Allocation Error");
        return -1;
    }
    char* text = buffer(0);
    long length = limit > 0 ? static_cast<long>(std::fread(text, 1, limit, in)) : 0;
    if (limit < 0 || std::fgetc(in) != EOF) {
        base::report_message("Out of string space");
        return -1;
    }
    text[length] = '\0';
    set_production(text, static_cast<long>(std::strlen(text)));
    return 0;
}

int save_production_file(const char* path) {
    base::SafeSave save;
    if (base::begin_save(save, path) != 0) {
        std::string text = std::string("Unable to open file for writing.\n") +
                           base::write_error_text(path, save.error);
        base::report_message(text.c_str());
        return -1;
    }
    if (base::end_save(save, write_production_stream(save.stream)) != 0) {
        base::report_message(base::write_error_text(path, save.error).c_str());
        return -1;
    }
    return 0;
}

int get_production_file(rules::RuleSet& set, const char* path) {
    int error = 0;
    std::FILE* in = base::open_for_reading(path, "r", &error);
    if (in == nullptr) {
        // A missing file is the prompt's to tell; one that is there but cannot be read
        // is ours.
        if (error != ENOENT) base::report_message(base::read_error_text(path, error).c_str());
        return -1;
    }
    int result = read_production_stream(in);
    error = base::read_error(in);
    std::fclose(in);
    if (result == 0 && error != 0) {
        // Part of a file is not the production it holds.
        clear_production();
        base::report_message(base::read_error_text(path, error).c_str());
        result = -1;
    }
    if (result == 0) rules::set_production_file_names(set, path);
    return result;
}

}  // namespace production
