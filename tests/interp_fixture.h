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
    EXPECT_EQ(list.last_time, time);
    return out;
}

// The limits pass of Interpret Production alone: its note pass hook runs nothing.
inline int run_limits_pass(const interp::PassInput& input) {
    interp::interpret_production(input, {[](interp::NotePass&, void*) {}, nullptr});
    return interp::current_piece.limits_result;
}

// Re-Interpret: the note pass alone, on the limits of the last limits pass.
inline int run_note_pass(const interp::PassInput& input, interp::DrawHook draw) {
    struct Drawing {
        interp::DrawHook draw;
    } drawing{draw};
    interp::reinterpret(input, {[](interp::NotePass& pass, void* context) {
                                    interp::run_note_pass(pass,
                                                          static_cast<Drawing*>(context)->draw);
                                },
                                &drawing});
    return interp::current_piece.notes_result;
}

// Interpret Production: both passes in one call, the note pass drawing through draw; the
// result of the last pass that ran.
inline int interpret(const interp::PassInput& input, interp::DrawHook draw = nullptr) {
    struct Drawing {
        interp::DrawHook draw;
    } drawing{draw};
    interp::interpret_production(input, {[](interp::NotePass& pass, void* context) {
                                             interp::run_note_pass(
                                                 pass, static_cast<Drawing*>(context)->draw);
                                         },
                                         &drawing});
    const interp::Piece& piece = interp::current_piece;
    return piece.notes_result != interp::kPassNotRun ? piece.notes_result : piece.limits_result;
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
        return interp_test::run_limits_pass(input(production, angle));
    }

    // The limits pass and, when it found objects, the note pass.
    int notes(const char* production, double angle = 90.0) {
        return interpret(input(production, angle));
    }

    const interp::TurtleState& final_state() const { return interp::current_piece.end.turtle; }

    std::string text_;
};

}  // namespace interp_test
