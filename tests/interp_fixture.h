// Shared set-up of the interpreter tests: every test starts as the program does, with
// default maps, empty lists and stacks that never held anything.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/interpret_limits.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_model.h"

namespace interp_test {

// One event of a list with its absolute time.
struct Event {
    interp::Ticks time;
    int status;
    int data1;
    int data2;
    bool operator==(const Event& o) const {
        return time == o.time && status == o.status && data1 == o.data1 && data2 == o.data2;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.time << ", 0x" << std::hex << e.status << std::dec << ", " << e.data1
              << ", " << e.data2 << "}";
}

// The events of a list in order, a carried program change before its note on; also
// checks that the back links mirror the forward ones.
inline std::vector<Event> events_of(const interp::MidiNoteList& list) {
    std::vector<Event> out;
    interp::Ticks time = 0;
    const interp::MidiEventNode* prev = nullptr;
    interp::for_each_event(list, [&](const interp::ListEvent& e) {
        if (e.node != prev) {
            EXPECT_EQ(interp::prev_event(e.node), prev);
        }
        time += e.delta;
        out.push_back({time, e.status, e.data1, e.data2});
        prev = e.node;
    });
    EXPECT_EQ(list.last, prev);
    return out;
}

class Interp : public ::testing::Test {
   protected:
    void SetUp() override {
        maps::init_maps();
        base::reset_settings();
        base::seeds = base::Seeds();
        base::settings.random_seed = 0;
        base::seeds.seed_in_use = 1234;
        base::set_stop_poll(nullptr);
        interp::reset_turtle_stacks();
        interp::free_all_lists();
        interp::reset_channel_tables();
    }
    void TearDown() override {
        base::set_stop_poll(nullptr);
        interp::free_all_lists();
    }

    interp::PassInput input(const char* production, double angle = 90.0, float thickness = 1.0f) {
        text_ = production;
        return {text_.c_str(), text_.size(), angle, thickness};
    }

    // The limits pass alone.
    int limits(const char* production, double angle = 90.0) {
        return interp::run_limits_pass(input(production, angle));
    }

    // The limits pass and, when it found objects, the note pass.
    int notes(const char* production, double angle = 90.0) {
        const int result = limits(production, angle);
        if (result != interp::kPassDone || interp::object_count == 0) return result;
        return interp::run_note_pass(input(production, angle), nullptr);
    }

    const interp::TurtleState& final_state() const { return interp::last_pass().turtle; }

    std::string text_;
};

}  // namespace interp_test
