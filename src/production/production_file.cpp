// Get Production reads into a buffer of the size that holds now, so a size raised since
// the last production applies to files as well.
#include "production/production_file.h"

#include <cstring>

#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/file_names.h"
#include "base/report.h"
#include "base/settings.h"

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
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        base::report_message("Unable to open file for writing.");
        return -1;
    }
    int result = write_production_stream(out);
    if (std::fclose(out) != 0) result = -1;
    return result;
}

int get_production_file(rules::RuleSet& set, const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) return -1;
    int result = read_production_stream(in);
    std::fclose(in);
    if (result == 0) rules::set_production_file_names(set, path);
    return result;
}

}  // namespace production
