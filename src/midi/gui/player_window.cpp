// The player window. Playback is driven from the piano roll's idle message: every idle
// cycle of the dialog loop runs one step of the schedule (midi/playback.h) and moves the
// position marker. The roll's start and end messages open and close playback.
#include "midi/gui/player_window.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "draw/gui/draw_commands.h"
#include "gui/data_file.h"
#include "gui/fit_label.h"
#include "gui/window.h"
#include "help/gui/help_commands.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/map_model.h"
#include "midi/capture_log.h"
#include "midi/gui/save_midi_command.h"
#include "midi/gui/tick_clock.h"
#include "midi/piano_roll.h"
#include "midi/playback.h"
#include "midi/tick_counter.h"

namespace midi {

// Runs the piece as an Allegro dialog in which the user can watch, pause, seek, loop, retime and
// save it. run_player_window sets up the objects and blocks in popup_dialog; the caller must
// already have set playback.length and started the tick timer. The dialog procedures share the
// schedule in playback, the running clock tick_counter and the two remembered ticks marker_tick
// and pause_tick. The clock also runs while playback is paused or a drag holds the loop, so code
// that stops or moves playback has to bring these ticks back into agreement.
static constexpr int kRollWidth = 600;  // pixels the piece spans, roll and bar alike
static constexpr int kFrameColour = 2;
// The slider counts from 0, so tempo is d2 + kMinTempo: the table's 110 stands for 120 and its
// range of 400 ends at 410.
static constexpr int kMinTempo = 10;    // beats per minute at the slider's left end
static constexpr int kDragAbove = 256;  // pixels above the bar where a release still seeks
static constexpr int kDragBelow = 40;   // and below its top

static char tempo_text[16];
static char rule_file_name[256] = "";
static int display_origin;   // pixels: the roll's left edge on the screen
static int64_t marker_tick;  // ticks: where the marker was last drawn
// While playback is paused this, not tick_counter, is the position to resume from.
static int64_t pause_tick;   // ticks: the counter when paused or after a seek
static bool clock_started;   // the first idle cycle after opening has come
static bool window_open;     // between the roll's start and end messages
static void (*idle_hook)() = nullptr;
static char status_text[80] = "";  // the line above the roll

// Declared ahead because the dialog table takes their addresses.
static int piano_roll_proc(int msg, DIALOG* d, int c);
static int position_bar_proc(int msg, DIALOG* d, int c);
static int save_button_proc(int msg, DIALOG* d, int c);
static int play_button_proc(int msg, DIALOG* d, int c);
static int pause_button_proc(int msg, DIALOG* d, int c);
static int help_button_proc(int msg, DIALOG* d, int c);
static int loop_box_proc(int msg, DIALOG* d, int c);
static int tempo_changed(void* dp3, int value);

// clang-format off
enum PlayerObject {
    // The order must match the rows of player_dialog. The static_assert compares only the number
    // of entries, so two swapped rows would compile and the indexes would reach the wrong objects.
    kFrame, kTempoText, kTempoSlider, kTempoLabel, kPianoRoll, kPositionBar, kSaveButton,
    kPlayButton, kPauseButton, kHelpButton, kNewButton, kExitButton, kLoopBox, kScreenDumpKey,
    kRuleFileText, kStatusText, kYield, kPlayerObjectCount
};

// The D_EXIT buttons would all close the dialog; acting_button takes that back for Save, Play and
// Help, leaving New and Exit to end it. Pause lacks D_EXIT and so works as a toggle. The row with
// a null procedure ends the table for Allegro, hence the + 1 in the assert.
static DIALOG player_dialog[] = {
    /* (proc)            (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_shadow_box_proc,    0,   0, 639, 479, 255, 133, 0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,        400,  40,  40,  10, 255, 133, 0,   0,      0,   0, tempo_text, nullptr, nullptr},
    {d_slider_proc,      220,  20, 200,  15, 255, 133, 't', 0,      400, 110, nullptr, (void*)tempo_changed, nullptr},
    {d_text_proc,        290,   5,   0,   0, 255, 133, 0,   0,      0,   0, (void*)"&Tempo", nullptr, nullptr},
    {piano_roll_proc,     20, 100, 600, 256, 0,   15,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {position_bar_proc,   20, 356, 600,   8, 0,   255, 0,   0,      0,   0, nullptr, nullptr, nullptr},
    {save_button_proc,    20, 410,  80,  18, 255, 0,   's', D_EXIT, 0,   0, (void*)"&Save Midi", nullptr, nullptr},
    {play_button_proc,   180, 410,  50,  18, 255, 0,   'p', D_EXIT, 0,   0, (void*)"&Play", nullptr, nullptr},
    {pause_button_proc,  240, 410,  50,  18, 255, 0,   'u', 0,      0,   0, (void*)"Pa&use", nullptr, nullptr},
    {help_button_proc,   550, 410,  50,  18, 255, 0,   'h', D_EXIT, 0,   0, (void*)"&Help", nullptr, nullptr},
    {d_button_proc,      300, 410,  50,  18, 255, 0,   'n', D_EXIT, 0,   0, (void*)"&New", nullptr, nullptr},
    {d_button_proc,      420, 410,  50,  18, 255, 0,   'x', D_EXIT, 0,   0, (void*)"E&xit", nullptr, nullptr},
    {loop_box_proc,      180, 440,  60,  10, 255, 133, 0,   0,      0,   0, (void*)"Loop", nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0, 0,   0,   4,   0,      0,   0, (void*)draw::screen_dump_command, nullptr, nullptr},
    {d_text_proc,        540,   5, 100,  10, 255, 133, 0,   0,      0,   0, rule_file_name, nullptr, nullptr},
    {d_text_proc,         20,  80,   0,  10, 255, 133, 0,   0,      0,   0, status_text, nullptr, nullptr},
    {d_yield_proc,         0,   0,   0,   0, 0,   0,   0,   0,      0,   0, nullptr, nullptr, nullptr},
    {nullptr,              0,   0,   0,   0, 0,   0,   0,   0,      0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof player_dialog / sizeof player_dialog[0] == kPlayerObjectCount + 1,
              "player dialog table and its index list disagree");

void set_player_rule_file_name(const char* name) {
    // The name ends before the window's right edge.
    const DIALOG& text = player_dialog[kRuleFileText];
    // Only the buffer behind the text object changes. A window already open shows the name when
    // replace_player_piece draws that object again.
    gui::fit_label(rule_file_name, sizeof rule_file_name, name, text.w - 4);
}

static int tick_x(int64_t tick) {
    // Uses the same origin, width and length as the drawn notes, so the marker stands under the
    // note being played. The 0 is the vertical origin, which a column does not need.
    return roll_x({display_origin, 0, kRollWidth, playback.length},
                  static_cast<interp::Ticks>(tick));
}

static void bar_line(const DIALOG& bar, int x, int colour) {
    // The pointer is hidden while drawing to the screen; otherwise Allegro would later restore the
    // old pixels it saved beneath the pointer over the new line.
    scare_mouse();
    vline(screen, x, bar.y, bar.y + bar.h - 1, colour);
    unscare_mouse();
}

static void fill_bar(const DIALOG& bar) {
    scare_mouse();
    rectfill(screen, bar.x, bar.y, bar.x + bar.w - 1, bar.y + bar.h - 1, bar.bg);
    unscare_mouse();
}

// The position bar's pointer points with its seek line, the others with their tip.
static void set_pointer(BITMAP* sprite, int focus_x = 0, int focus_y = 0) {
    // The focus is set after the sprite because set_mouse_sprite resets it. A null sprite brings
    // back Allegro's default arrow.
    set_mouse_sprite(sprite);
    set_mouse_sprite_focus(focus_x, focus_y);
    show_mouse(screen);
}

// ---- playback: the piano roll ----------------------------------------------------

static void open_playback(DIALOG* roll) {
    window_open = true;
    status_text[0] = '\0';
    // Width 0 tells show_player_status that there is no earlier text to erase.
    player_dialog[kStatusText].w = 0;
    restart_capture_clock();
    rewind_playback();
    clock_started = false;
    // Read here rather than from the table's constants, because centre_dialog may have moved the
    // roll.
    display_origin = roll->x;
    marker_tick = 0;
    playback.paused = false;
    // The table is static and keeps its flags between runs: a window closed while paused would
    // otherwise open with the button still pressed.
    player_dialog[kPauseButton].flags &= ~D_SELECTED;
    player_dialog[kTempoSlider].d2 = maps::tempo - kMinTempo;
    std::snprintf(tempo_text, sizeof tempo_text, "%d", maps::tempo);
    // Each list's channel starts from program 0, not from whatever program an earlier playing left
    // there.
    for (const interp::MidiNoteList& list : interp::midinotelist)
        send_program_change(list.channel, 0);
    set_pointer(nullptr);
}

static void close_playback() {
    window_open = false;
    silence_all_lists();
    set_pointer(nullptr);
    gui::show_status("");
}

static void draw_piano_roll(const DIALOG* d) {
    const DIALOG& bar = player_dialog[kPositionBar];
    scare_mouse();
    // The frame goes round roll and bar together, two pixels outside them: with the table's
    // numbers, rows 98 to 366.
    rect(screen, d->x - 2, d->y - 2, d->x + d->w + 2, d->y + d->h + bar.h + 2, kFrameColour);
    rectfill(screen, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, d->bg);
    for (const RollNote& note :
         piano_roll_notes({d->x, d->y + d->h, kRollWidth, playback.length})) {
        if (note.dot) {
            putpixel(screen, note.x0, note.y, note.colour);
        } else {
            hline(screen, note.x0, note.y, note.x1, note.colour);
        }
    }
    unscare_mouse();
}

static int piano_roll_proc(int msg, DIALOG* d, int) {
    switch (msg) {
        case MSG_START:
            open_playback(d);
            break;
        case MSG_END:
            close_playback();
            break;
        case MSG_DRAW:
            draw_piano_roll(d);
            break;
        case MSG_IDLE:
            // The clock starts once the window stands: drawing a long piece takes a
            // while, and its first notes would otherwise be cut short or bunched.
            if (!clock_started) tick_counter = 0;
            clock_started = true;
            playback_idle_step();
            // The playback step is finished by now, so a hook may replace the piece without taking
            // the lists away in the middle of a step.
            if (idle_hook != nullptr) idle_hook();
            break;
        default:
            break;
    }
    return D_O_K;
}

// ---- the position bar: marker and seeking ----------------------------------------

static void move_marker(const DIALOG& bar) {
    const int64_t current = playback.current_tick;
    // Past the last node or the piece's length the marker is parked at the roll's right edge
    // instead of at a column computed from the tick.
    if (playback.next_node == nullptr || current > static_cast<int64_t>(playback.length)) {
        // Columns are compared, not ticks: with 9600 ticks over 600 pixels about 16 ticks share a
        // column, and redrawing for each would only flicker.
        if (tick_x(marker_tick) != tick_x(current)) {
            if (marker_tick < static_cast<int64_t>(playback.length))
                bar_line(bar, tick_x(marker_tick), bar.bg);
            bar_line(bar, display_origin + kRollWidth, bar.fg);
        }
    } else if (tick_x(marker_tick) != tick_x(current)) {
        bar_line(bar, tick_x(marker_tick), bar.bg);
        bar_line(bar, tick_x(current), bar.fg);
    }
    // Stored even when nothing was drawn, since the new tick then falls in the column already on
    // the screen.
    marker_tick = current;
}

static bool within_bar(const DIALOG& bar, int x) {
    return x >= bar.x && x <= bar.x + bar.w;
}

static void seek(const DIALOG& bar) {
    // Takes over until the mouse button is released. No idle messages arrive meanwhile, so no
    // playback step runs and the line follows the mouse alone; sounding notes are silenced first
    // because their note offs would not be sent during the drag.
    bar_line(bar, tick_x(marker_tick), bar.bg);
    silence_all_lists();
    // -1 means that no drag line has been drawn yet, so there is none to erase.
    int drag_x = -1;
    while (mouse_b & 1) {
        poll_mouse();
        int x = mouse_x;
        if (x != drag_x && within_bar(bar, x)) {
            if (drag_x >= 0) bar_line(bar, drag_x, bar.bg);
            bar_line(bar, x, bar.fg);
            drag_x = x;
        }
        rest(1);
    }
    // With the bar at row 356, a release on rows 101 to 395 seeks. Outside them the drag is
    // abandoned and playback stays at the tick it had.
    if (mouse_y > bar.y - kDragAbove && mouse_y < bar.y + kDragBelow) {
        // Multiplied in 64 bits before dividing, to keep precision: 150 pixels into a bar of 600
        // with a length of 9600 gives tick 2400.
        const int64_t target =
            static_cast<int64_t>(mouse_x - bar.x) * static_cast<int64_t>(playback.length) / bar.w;
        if (target <= 0) {
            seek_playback(0);
            marker_tick = 0;
            return;
        }
        seek_playback(target);
    }
    pause_tick = playback.current_tick;
    marker_tick = playback.current_tick;
    fill_bar(bar);
    // The clock ran on during the drag; without this the next step would take the time spent
    // dragging as music that is due.
    tick_counter = playback.current_tick;
}

static int position_bar_proc(int msg, DIALOG* d, int) {
    switch (msg) {
        case MSG_DRAW:
            fill_bar(*d);
            break;
        case MSG_IDLE:
            // The roll stands before the bar in the table and gets its idle message first, so the
            // marker shows the tick just reached.
            move_marker(*d);
            break;
        case MSG_GOTMOUSE:
            set_pointer(gui::data_bitmap(gui::kPointerPositionBar), gui::kPositionBarFocusX,
                        gui::kPositionBarFocusY);
            break;
        case MSG_LOSTMOUSE:
            set_pointer(nullptr);
            break;
        case MSG_CLICK:
            seek(*d);
            break;
        default:
            break;
    }
    return D_O_K;
}

// ---- buttons and controls --------------------------------------------------------

// Runs action when a D_EXIT button is pressed, and keeps the window open.
static int acting_button(int msg, DIALOG* d, int c, int (*action)()) {
    int result = d_button_proc(msg, d, c);
    // Drops the D_CLOSE that a D_EXIT button returns and puts in the action's own code: D_O_K
    // leaves the window as it is, D_REDRAW has the whole dialog drawn again.
    if (result & D_CLOSE) result = (result & ~D_CLOSE) | action();
    return result;
}

static int save_piece() {
    save_midi_command();
    // The file selector has drawn over the window.
    return D_REDRAW;
}

static int restart_piece() {
    rewind_playback();
    // Cleared directly rather than through the toggle, which would put the clock back to
    // pause_tick. The button is then drawn by hand, as D_O_K redraws nothing.
    playback.paused = false;
    DIALOG& pause = player_dialog[kPauseButton];
    pause.flags &= ~D_SELECTED;
    scare_mouse();
    object_message(&pause, MSG_DRAW, 0);
    unscare_mouse();
    return D_O_K;
}

static int show_help() {
    help::player_help();
    return D_REDRAW;
}

static int save_button_proc(int msg, DIALOG* d, int c) {
    return acting_button(msg, d, c, save_piece);
}
static int play_button_proc(int msg, DIALOG* d, int c) {
    return acting_button(msg, d, c, restart_piece);
}
static int help_button_proc(int msg, DIALOG* d, int c) {
    return acting_button(msg, d, c, show_help);
}

// A toggle: the button stays pressed while paused.
static int pause_button_proc(int msg, DIALOG* d, int c) {
    int was_pressed = d->flags & D_SELECTED;
    int result = d_button_proc(msg, d, c);
    // Every message to the button passes through here; only one that flipped D_SELECTED pauses or
    // resumes.
    if ((d->flags & D_SELECTED) == was_pressed) return result;
    if (playback.paused) {
        playback.paused = false;
        // The clock went on during the pause: paused at 500 and resumed when it reads 900, it goes
        // back to 500, so nothing is skipped.
        tick_counter = pause_tick;
    } else {
        pause_tick = tick_counter;
        playback.paused = true;
        silence_all_lists();
    }
    return result;
}

static int loop_box_proc(int msg, DIALOG* d, int c) {
    int result = d_check_proc(msg, d, c);
    // Copied on every message, so the flag must be right before the dialog starts;
    // run_player_window sets it from playback.loop.
    playback.loop = (d->flags & D_SELECTED) != 0;
    return result;
}

static int tempo_changed(void*, int value) {
    // Put back at the end, so that neither restarting the timer nor the drawing moves the
    // position.
    const int64_t kept = tick_counter;
    maps::tempo = value + kMinTempo;
    std::snprintf(tempo_text, sizeof tempo_text, "%d", maps::tempo);
    start_tick_timer(maps::tempo);
    DIALOG& text = player_dialog[kTempoText];
    scare_mouse();
    // Erased first because a shorter number does not cover a longer one: 99 over 120 would leave
    // part of the old text.
    rectfill(screen, text.x, text.y, text.x + text.w - 1, text.y + text.h - 1, text.bg);
    object_message(&text, MSG_DRAW, 0);
    unscare_mouse();
    tick_counter = kept;
    return D_O_K;
}

bool player_window_open() {
    return window_open;
}

void set_player_idle_hook(void (*hook)()) {
    // Stays set after the window closes, until another call replaces it or passes null.
    idle_hook = hook;
}

static void redraw_object(int index) {
    DIALOG& d = player_dialog[index];
    scare_mouse();
    // A text object paints only behind its letters, so its box is cleared here; the roll and the
    // bar fill their own areas.
    if (d.proc == d_text_proc) rectfill(screen, d.x, d.y, d.x + d.w - 1, d.y + d.h - 1, d.bg);
    object_message(&d, MSG_DRAW, 0);
    unscare_mouse();
}

void replace_player_piece() {
    // While paused the position to keep is pause_tick, which a resume would return to.
    int64_t tick = playback.paused ? pause_tick : playback.current_tick;
    silence_all_lists();
    // The cursors pointed into the lists the note pass freed: start from the heads.
    rewind_playback();
    const interp::Ticks length = interp::current_piece.total_time;
    // An empty piece gets length 1, keeping playback.length above 0. The test below uses the real
    // length, so such a piece starts at tick 0.
    playback.length = length > 0 ? length : 1;
    // Tick 5000 in a new piece of 4000 ticks starts over, as does a tick exactly at the end.
    if (tick >= static_cast<int64_t>(length)) tick = 0;
    seek_playback(tick);
    // The slider's position records the tempo last set, so the timer is restarted only for a
    // different one. A tempo below 1 cannot drive the clock and is ignored.
    if (maps::tempo >= 1 && player_dialog[kTempoSlider].d2 != maps::tempo - kMinTempo) {
        start_tick_timer(maps::tempo);
        player_dialog[kTempoSlider].d2 = maps::tempo - kMinTempo;
        std::snprintf(tempo_text, sizeof tempo_text, "%d", maps::tempo);
        redraw_object(kTempoSlider);
        redraw_object(kTempoText);
    }
    // All remembered ticks take the position actually reached by the seek; an old pause_tick would
    // make a resume jump to the former piece's place.
    pause_tick = marker_tick = playback.current_tick;
    tick_counter = playback.current_tick;
    redraw_object(kPianoRoll);
    redraw_object(kPositionBar);
    DIALOG& name = player_dialog[kRuleFileText];
    scare_mouse();
    rectfill(screen, name.x, name.y, name.x + name.w - 1, name.y + name.h - 1, name.bg);
    object_message(&name, MSG_DRAW, 0);
    unscare_mouse();
}

void show_player_status(const char* text) {
    DIALOG& d = player_dialog[kStatusText];
    scare_mouse();
    // Done before the text changes, while w and h still measure the old line.
    if (d.w > 0) rectfill(screen, d.x, d.y, d.x + d.w - 1, d.y + d.h - 1, d.bg);
    std::snprintf(status_text, sizeof status_text, "%s", text);
    // With this variable set, each status line is also appended to the file it names. The file is
    // closed every time, so the line is there at once; if it cannot be opened, the log is skipped
    // silently.
    if (const char* log_path = std::getenv("QUARVSTATUSLOG")) {
        if (std::FILE* log = std::fopen(log_path, "a")) {
            std::fprintf(log, "%s\n", status_text);
            std::fclose(log);
        }
    }
    d.w = text_length(font, status_text);
    d.h = text_height(font);
    if (window_open) object_message(&d, MSG_DRAW, 0);
    unscare_mouse();
}

void run_player_window() {
    DIALOG& loop = player_dialog[kLoopBox];
    // The table's flag may differ from playback.loop, and loop_box_proc would copy it over the
    // setting at the first message.
    loop.flags = playback.loop ? loop.flags | D_SELECTED : loop.flags & ~D_SELECTED;
    DIALOG& text = player_dialog[kTempoText];
    // Room for four digits in the current font, more than the slider's highest tempo needs;
    // tempo_changed clears exactly this box.
    text.w = text_length(font, "0000");
    text.h = text_height(font);
    centre_dialog(player_dialog);
    // No object has the focus at first. The result is ignored, so New, Exit and Esc look the same
    // to the caller.
    popup_dialog(player_dialog, -1);
}

}  // namespace midi
