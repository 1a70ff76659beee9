// A render in a process that rendered before (quarv-render --watch, the render benchmark)
// writes what a fresh quarv-render writes: nothing of an earlier piece carries over.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "render/render_options.h"
#include "render/render_pipeline.h"

// Renders each piece once in a newly started quarv-render, then in this process after each of the
// pieces, and expects equal results. Both ways build their command line with args_of() and pass
// their status to outcome(), which joins status, production and MIDI bytes into one string, so one
// comparison covers all three. The rule and map files lie in a scratch folder that the fixture
// makes and removes. The child process gets this process's environment through environ.
extern char** environ;

namespace {

struct Piece {
    std::string name;  // the rule file in the scratch folder
    std::string map;   // its map file, or empty
};

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The state of in tells only whether the file opened: copying an empty file marks s as failed,
    // not in, so it gives an empty string and not the marker.
    return in ? s.str() : std::string("(missing)");
}

void write_file(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // render opens it.
    std::ofstream(path, std::ios::binary) << text;
}

class RenderFreshState : public ::testing::Test {
   protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/quarv-fresh-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        base::set_message_hook([](const char*) {});
    }
    void TearDown() override {
        base::set_message_hook(nullptr);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    std::vector<std::string> args_of(const Piece& piece, const std::string& stem) const {
        // The fixed seed makes random choices repeat, so stochastic pieces can be compared; the
        // stem changes nothing but the names of the output files.
        std::vector<std::string> args = {"-q",
                                         "-s",
                                         "1",
                                         "-o",
                                         dir_ + "/" + stem + ".mid",
                                         "--production",
                                         dir_ + "/" + stem + ".out"};
        if (!piece.map.empty()) args.insert(args.end(), {"-m", dir_ + "/" + piece.map});
        args.push_back(dir_ + "/" + piece.name);
        return args;
    }

    // The piece rendered by a fresh quarv-render: its status and files.
    std::string fresh(const Piece& piece) const {
        std::vector<std::string> args = args_of(piece, "fresh");
        // The program name goes in before argv is filled, because argv points into these strings
        // and a later insert would leave its pointers dangling.
        args.insert(args.begin(), QUARV_RENDER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer; here() passes a count
        // to the parser instead.
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return "(no quarv-render)";
        int status = 0;
        waitpid(pid, &status, 0);
        // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal counts
        // as -1.
        return outcome(WIFEXITED(status) ? WEXITSTATUS(status) : -1, "fresh");
    }

    // The piece rendered in this process.
    std::string here(const Piece& piece, const std::string& stem) const {
        std::vector<std::string> args = args_of(piece, stem);
        std::vector<const char*> argv = {"quarv-render"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        // The options are new for each call, so only state kept elsewhere in the process can pass
        // from one render to the next.
        render::RenderOptions options;
        std::string error;
        EXPECT_EQ(render::parse_render_options(static_cast<int>(argv.size()), argv.data(), &options,
                                               &error),
                  render::ParseOutcome::kRun)
            << error;
        return outcome(render::render(options, nullptr, nullptr), stem);
    }

    std::string outcome(int status, const std::string& stem) const {
        const std::string base = dir_ + "/" + stem;
        std::string out = "status " + std::to_string(status) + "\n" + read_all(base + ".out") +
                          "\n" + read_all(base + ".mid");
        // Stems are used again for each pair, so a file left here could pass for the output of a
        // later render that wrote none.
        std::remove((base + ".mid").c_str());
        std::remove((base + ".out").c_str());
        return out;
    }

    std::string dir_;
};

TEST_F(RenderFreshState, EveryPieceRendersAsAloneAfterAnyOther) {
    std::vector<Piece> pieces;
    const std::string examples = std::string(QUARV_SOURCE_DIR) + "/examples/";
    for (const char* name : {"context.l", "maps.ls", "plant.ls", "stacks.qv", "stochastic.qv",
                             "tree3d.ls", "voices.ls"}) {
        const std::string stem = std::string(name).substr(0, std::string(name).find('.'));
        write_file(dir_ + "/" + name, read_all(examples + name));
        Piece piece{name, ""};
        const std::string map = read_all(examples + stem + ".ini");
        // A map is optional: the marker from read_all() means that the example has none, and the
        // piece then renders without -m.
        if (map != "(missing)") {
            write_file(dir_ + "/" + stem + ".ini", map);
            piece.map = stem + ".ini";
        }
        pieces.push_back(piece);
    }
    // Pieces that leave the stacks holding something, and pieces that pop empty stacks:
    // a pop finds only what this render pushed.
    const std::pair<const char*, const char*> small[] = {
        {"pushes.ls", "[F"}, {"pops.ls", "]F"}, {"times.ls", "F\\F\\F"}, {"popstime.ls", "FF/F"}};
    for (const auto& [name, axiom] : small) {
        write_file(dir_ + "/" + name, std::string("0\n90\n10\n") + axiom + "\n@\n");
        pieces.push_back({name, ""});
    }
    for (const Piece& b : pieces) {
        const std::string alone = fresh(b);
        // Without this check, a production missing from both renders would compare as equal.
        ASSERT_EQ(alone.find("(missing)\n"), std::string::npos) << b.name;
        // Seven examples and four small pieces make 11, so 121 ordered pairs are tried, each piece
        // after itself included.
        for (const Piece& a : pieces) {
            // The result is dropped: this render matters only for the state it leaves behind.
            here(a, "first");
            EXPECT_EQ(here(b, "second"), alone) << a.name << " then " << b.name;
        }
    }
}

}  // namespace
