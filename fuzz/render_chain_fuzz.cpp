// The whole quarv-render chain on any rule file with a 64 KB production limit and a
// fixed seed: load, production, limits pass, note pass and MIDI file. Every MIDI file
// it writes must be a valid Standard MIDI File, and the production file written beside
// it must be the production. Depths above 100 are cut to 100 so that a production that
// keeps changing cannot run for hours.
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "production/production_store.h"
#include "render/render_options.h"
#include "render/render_pipeline.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"
#include "smf_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static const std::string rule_path = fuzz::scratch_path("chain.ls");
    static const std::string midi_path = fuzz::scratch_path("chain.mid");
    static const std::string production_path = fuzz::scratch_path("chain.out");
    fuzz::silence_messages();
    fuzz::write_file(rule_path, data, size);
    std::remove(midi_path.c_str());
    std::remove(production_path.c_str());

    render::RenderOptions options;
    options.rule_file = rule_path;
    options.midi_file = midi_path;
    options.production_file = production_path;
    options.seed_given = true;
    options.seed = 1;
    options.size_given = true;
    options.max_production_kb = 64;
    options.quiet = true;
    rules::RuleSet probe;
    std::FILE* in = fuzz::input_stream(data, size);
    const int depth = rules::read_rule_stream(probe, in);
    std::fclose(in);
    if (depth > 100) {
        options.depth_given = true;
        options.depth = 100;
    }
    const int status = render::render(options, nullptr, nullptr);
    const std::string production = fuzz::read_file(production_path);
    fuzz::expect(production.size() <= 64 * 1024 - 10 + 1, "production file past the limit");
    if (status != 0) return 0;
    const std::string problem = fuzz::check_smf_file(midi_path.c_str());
    fuzz::expect(problem.empty(), "invalid MIDI file: " + problem);
    return 0;
}
