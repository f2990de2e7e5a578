/*
 * Turns a running session into the lines of a recording. Recorder::start writes the header, then
 * hooks the recorder to the backend and to the file layer, which from then on report keys, mouse
 * events, file reads and listings, each written as one line stamped with the virtual clock. Clock
 * moves and ticks go through CheckSchedule, which decides when a check of the state is due; a
 * check holds only what changed since the one before. finish closes the file and unhooks the
 * recorder.
 */
#include "replay/recorder.h"

#include <zlib.h>

#include <cstdio>
#include <ctime>

#include "picture/screenshot.h"
#include "world/data_model.h"

namespace yeb::replay {

void CheckSchedule::start() { board_ = world_state.current_board; }

// Tick 18 gives a check, tick 19 none, tick 36 the next. Board checks in between do not shift this
// rhythm.
std::optional<CheckReason> CheckSchedule::after_tick(int64_t tick) const {
    if (tick % check_every_ticks != 0) return std::nullopt;
    return CheckReason::second;
}

// Remembers the new board as it reports it, so one change gives one check. A board left and
// returned to between two calls goes unnoticed.
std::optional<CheckReason> CheckSchedule::after_move() {
    if (world_state.current_board == board_) return std::nullopt;
    board_ = world_state.current_board;
    return CheckReason::board;
}

RecordedFile describe_file(std::string_view name, const std::string& path, bool found) {
    RecordedFile file;
    file.name = std::string(name);
    file.found = found;
    if (!found) return file;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened is noted like a missing one, with size and checksum 0.
    if (stream == nullptr) {
        file.found = false;
        return file;
    }
    // With Z_NULL zlib returns the starting value, which each block then carries on; an empty file
    // keeps it.
    uLong crc = crc32(0L, Z_NULL, 0);
    unsigned char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        crc = crc32(crc, buffer, static_cast<uInt>(count));
        file.size += count;
    }
    std::fclose(stream);
    file.checksum = static_cast<uint32_t>(crc);
    return file;
}

namespace {
std::string identity_of_program = "yeb";
}

std::string program_identity() { return identity_of_program; }

void set_program_identity(std::string identity) { identity_of_program = std::move(identity); }

Recorder::~Recorder() { finish("stopped"); }

bool Recorder::start(const std::string& path, const RecordingHeader& header,
                     platform::HeadlessBackend& backend, std::string& error) {
    if (!writer_.open(path, error)) return false;
    // Set only once the file is open: after a failed open it stays null, and finish has nothing to
    // do.
    backend_ = &backend;
    writer_.write_line(std::string(recording_magic) + " " + std::to_string(recording_format));
    writer_.write_line("program " + program_identity());
    for (const std::string& parameter : header.parameters) {
        writer_.write_line("parameter " + escape_word(parameter));
    }
    writer_.write_line("seed " + std::to_string(header.seed));
    char started[32];
    const std::tm now = platform::local_time_now();
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &now);
    writer_.write_line(std::string("started ") + started);
    // The board is noted before the observer is added, or the first clock move could report a
    // change of board that never happened.
    schedule_.start();
    backend.add_observer(this);
    platform::watch_files(this);
    return true;
}

void Recorder::finish(const char* reason) {
    // Null before start and after the first finish, so the destructor's call adds no second end
    // record.
    if (backend_ == nullptr) return;
    writer_.write_line("end " + format_stamp(backend_->now_us()) + " " + reason);
    writer_.close();
    backend_->remove_observer(this);
    platform::watch_files(nullptr);
    backend_ = nullptr;
}

void Recorder::clock_moved(int64_t now_us) {
    if (const std::optional<CheckReason> reason = schedule_.after_move()) check(*reason, now_us);
}

void Recorder::tick_handled(int64_t tick, int64_t now_us) {
    if (const std::optional<CheckReason> reason = schedule_.after_tick(tick)) check(*reason, now_us);
}

void Recorder::key_typed(const uint8_t* bytes, int count, bool shift, int64_t now_us) {
    writer_.write_line("key " + format_stamp(now_us) + " " + format_key(bytes, count, shift));
}

void Recorder::mouse_used(const platform::MouseEvent& event, int64_t now_us) {
    writer_.write_line("mouse " + format_stamp(now_us) + " " + format_mouse(event));
}

void Recorder::opened_for_reading(std::string_view name, const std::string& path, bool found) {
    const RecordedFile file = describe_file(name, path, found);
    std::string line = "file " + format_stamp(backend_->now_us()) + " " + escape_word(file.name);
    if (file.found) {
        char checksum[16];
        std::snprintf(checksum, sizeof checksum, "%08x", file.checksum);
        line += ' ';
        line += std::to_string(file.size);
        line += ' ';
        line += checksum;
    } else {
        line += " none";
    }
    writer_.write_line(std::move(line));
}

void Recorder::listed(std::string_view extension, std::vector<std::string>& names) {
    std::string line = "listing " + format_stamp(backend_->now_us()) + " " + escape_word(extension);
    for (const std::string& name : names) {
        line += ' ';
        line += escape_word(name);
    }
    writer_.write_line(std::move(line));
}

void Recorder::check(CheckReason reason, int64_t now_us) {
    StateImage image = capture_state();
    // The changes come first and their check closes them, all in one write:
    // a check in the file always has every change it sums up.
    std::string lines;
    // last_image_ begins as all zeros, so the first check carries all that differs from zero,
    // enough to rebuild the whole state from nothing.
    for (const ByteRun& run : image_changes(last_image_, image)) {
        lines += format_changes(run) + "\n";
    }
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08x", image_checksum(image));
    lines += "check " + format_stamp(now_us) + (reason == CheckReason::second ? " second " : " board ") +
             std::to_string(world_state.current_board) + " " + checksum;
    writer_.write_line(std::move(lines));
    last_image_ = std::move(image);
}

}  // namespace yeb::replay
