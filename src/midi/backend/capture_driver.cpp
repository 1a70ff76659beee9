// The capture driver: writes every MIDI message to the file named by QUARVMIDILOG, with
// its time since the player opened (see midi/capture_log.h). It detects only when that
// variable is set, so autodetection never picks it by surprise.
#include <allegro.h>

#include <cstdlib>
#include <mutex>

#include "midi/backend/midi_drivers.h"
#include "midi/capture_log.h"
#include "midi/driver_id.h"
#include "midi/midi_message.h"

namespace midi {

static MessageAssembler assembler;
// raw_midi runs on the dialog thread and on the thread of Allegro's MIDI file player.
static std::mutex assembler_lock;

static const char* log_path() {
    const char* path = std::getenv("QUARVMIDILOG");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

static int capture_detect(int input) {
    if (input) return FALSE;
    if (log_path() == nullptr) {
        set_driver_error("%s", "QUARVMIDILOG names no capture log");
        return FALSE;
    }
    return TRUE;
}

static int capture_init(int input, int) {
    if (input || log_path() == nullptr) return -1;
    if (open_capture_log(log_path()) != 0) {
        set_driver_error("Cannot write the capture log %s", log_path());
        return -1;
    }
    assembler = MessageAssembler();
    return 0;
}

static void capture_exit(int) {
    close_capture_log();
}

static void capture_byte(int data) {
    std::lock_guard<std::mutex> hold(assembler_lock);
    MidiMessage message;
    if (assemble_byte(assembler, static_cast<uint8_t>(data), &message)) write_captured(message);
}

MIDI_DRIVER capture_midi_driver = raw_midi_driver(kCaptureDriver, "Capture log", capture_detect,
                                                  capture_init, capture_exit, capture_byte);

}  // namespace midi
