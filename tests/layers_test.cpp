// The folders of src/ are layers (tests/layers.txt): every #include "..." goes to the
// file's own folder or to a layer below it, and no core file includes Allegro,
// FluidSynth or ALSA. A fault names the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// read_layer_table fills both members from the same words, so a folder in core also has a rank. A
// folder without a rank is a fault by itself, on either side of an include.
struct LayerTable {
    std::map<std::string, int> rank;  // folder below src/ -> its line, 0 the lowest
    std::set<std::string> core;       // folders that must not include the outside libraries
};

// Lines "KIND FOLDER..." lowest first; "#" starts a comment line.
LayerTable read_layer_table(std::istream& in) {
    LayerTable table;
    std::string line;
    int rank = 0;
    while (std::getline(in, line)) {
        // Only an empty line or a "#" in the first column is skipped. A line of blanks passes,
        // names no folder and still uses up a rank, which leaves a gap but keeps the order.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, folder;
        words >> kind;
        while (words >> folder) {
            // Folders on one line share a rank and so become siblings that may not include each
            // other. A folder named twice keeps the rank of its last line.
            table.rank[folder] = rank;
            if (kind == "core") table.core.insert(folder);
        }
        ++rank;
    }
    return table;
}

// Cuts at the last slash: "rules/backend/s.cpp" gives "rules/backend", a table entry of its own
// and not a part of "rules". A name without a slash gives "", which the table cannot hold, so an
// include such as "b.h" is a fault even from the folder of b.h.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The text between the quotes or angle brackets of an #include line, or "" for other lines.
std::string included(const std::string& line, char open) {
    // Blanks may stand before the "#", after it and before the opening mark, so "  #  include
    // <allegro.h>" gives "allegro.h". An include behind "//" fails the test for "#" and gives "".
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != open) return "";
    size_t end = line.find(open == '"' ? '"' : '>', i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

bool outside_library_header(const std::string& header) {
    // These are prefixes: "allegro" also covers headers whose names go on after it, while "alsa/"
    // needs the slash and so matches just that folder.
    for (const char* prefix : {"allegro", "loadpng", "fluidsynth", "alsa/"})
        if (header.compare(0, std::string(prefix).size(), prefix) == 0) return true;
    return false;
}

// Every fault of the tree under src_root, as "FILE:LINE: what", files relative to src_root.
std::vector<std::string> layer_faults(const fs::path& src_root, const LayerTable& table) {
    // Relative paths with forward slashes, so that folder_of gives a folder in the spelling of the
    // table.
    std::vector<std::string> sources;
    for (const auto& entry : fs::recursive_directory_iterator(src_root)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            sources.push_back(entry.path().lexically_relative(src_root).generic_string());
    }
    // The directory iterator promises no order; sorting gives a stable fault list that a test can
    // compare as a whole.
    std::sort(sources.begin(), sources.end());

    std::vector<std::string> faults;
    for (const std::string& source : sources) {
        const std::string own = folder_of(source);
        auto own_rank = table.rank.find(own);
        // Without a rank there is nothing to compare, so the file gets one fault without a line
        // number and its includes are not read.
        if (own_rank == table.rank.end()) {
            faults.push_back(source + ": folder " + own + " is not in the layer table");
            continue;
        }
        std::ifstream in(src_root / source);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = source + ":" + std::to_string(number) + ": ";
            std::string header = included(line, '<');
            // Angle includes matter just for core folders; rules/backend may include
            // <fluidsynth.h>.
            if (!header.empty() && table.core.count(own) != 0 && outside_library_header(header))
                faults.push_back(where + "core file includes <" + header + ">");
            header = included(line, '"');
            if (header.empty()) continue;
            const std::string target = folder_of(header);
            // This must come before the comparison of ranks, where the file's own folder would
            // have an equal rank and count as a sibling.
            if (target == own) continue;
            auto target_rank = table.rank.find(target);
            if (target_rank == table.rank.end())
                faults.push_back(where + "includes " + header + " from " + target +
                                 ", which is not in the layer table");
            else if (target_rank->second == own_rank->second)
                faults.push_back(where + "includes " + header + " from the sibling layer " +
                                 target);
            else if (target_rank->second > own_rank->second)
                faults.push_back(where + "includes " + header + " from " + target + ", above " +
                                 own);
        }
    }
    return faults;
}

LayerTable project_table() {
    // If the file cannot be opened, the loop over its lines ends at once and the table stays
    // empty, which the test asserts against before it walks the tree.
    std::ifstream in(std::string(QUARV_SOURCE_DIR) + "/tests/layers.txt");
    return read_layer_table(in);
}

TEST(Layers, EveryIncludeGoesDownTheLayers) {
    LayerTable table = project_table();
    ASSERT_FALSE(table.rank.empty()) << "tests/layers.txt not read";
    for (const std::string& fault : layer_faults(fs::path(QUARV_SOURCE_DIR) / "src", table))
        ADD_FAILURE() << fault;
}

// The checker itself, on a small tree: each kind of fault is found and named, and the
// includes that are allowed give none.
TEST(Layers, CheckerNamesFileAndLineOfEachFault) {
    fs::path root = fs::path(::testing::TempDir()) / "quarv_layers_tree";
    // Files left by an aborted run would add faults that the expected list does not have.
    fs::remove_all(root);
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the checker reads it.
        std::ofstream(root / path) << text;
    };
    std::istringstream table_text(
        "# lowest first\n"
        "core base\n"
        "core rules\n"
        "backend rules/backend draw/backend\n"
        "gui rules/gui\n");
    // The comment line takes no rank: base is 0, rules 1, both backend folders 2 and rules/gui 3.
    LayerTable table = read_layer_table(table_text);

    write("base/a.h", "#pragma once\n#include <vector>\n#include \"base/b.h\"\n");
    write("base/b.h", "// #include \"rules/commented.h\" is no include\n#include \"rules/r.h\"\n");
    write("rules/r.cpp",
          "#include \"rules/r.h\"\n#include \"base/a.h\"\n  #  include <allegro.h>\n"
          "#include <alsa/asoundlib.h>\n");
    write("rules/backend/s.cpp",
          "#include <fluidsynth.h>\n#include \"rules/r.h\"\n#include \"draw/backend/p.h\"\n");
    write("rules/gui/c.cpp", "#include \"rules/backend/s.h\"\n#include \"app/main_window.h\"\n");
    write("odd/z.cpp", "#include \"base/a.h\"\n");

    std::vector<std::string> expected = {
        "base/b.h:2: includes rules/r.h from rules, above base",
        "odd/z.cpp: folder odd is not in the layer table",
        "rules/backend/s.cpp:3: includes draw/backend/p.h from the sibling layer draw/backend",
        "rules/gui/c.cpp:2: includes app/main_window.h from app, which is not in the layer table",
        "rules/r.cpp:3: core file includes <allegro.h>",
        "rules/r.cpp:4: core file includes <alsa/asoundlib.h>",
    };
    EXPECT_EQ(layer_faults(root, table), expected);
    fs::remove_all(root);
}

}  // namespace
