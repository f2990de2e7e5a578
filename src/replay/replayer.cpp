/*
 * Runs a recorded session again and tells whether it goes the same way. Once attached, the
 * replayer feeds the recorded keys to the backend as their times come, and takes the live checks
 * on the same schedule as the recorder, comparing each with the next recorded one. File reads are
 * compared too, but differences there are only notes in the report, while listings are replaced by
 * the recorded ones. The run ends in a match, a divergence or a stop; each sets finished_, writes
 * report_ and, unless the program itself quit as recorded, calls end_run if it is set.
 */
#include "replay/replayer.h"

#include <cstdio>

#include "platform/options.h"
#include "world/data_model.h"

namespace yeb::replay {

namespace {

std::string seconds_text(int64_t time_us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(time_us) / 1e6);
    return text;
}

std::string file_text(const RecordedFile& file) {
    if (!file.found) return "no such file";
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08x", file.checksum);
    return std::to_string(file.size) + " bytes with checksum " + checksum;
}

}  // namespace

Replayer::Replayer(Recording recording) : recording_(std::move(recording)) {}

Replayer::~Replayer() { detach(); }

// The backend must live until detach, which the destructor calls at the latest: the backend holds
// a callback and an observer pointing here, and both have to go before this object does.
void Replayer::attach(platform::HeadlessBackend& backend) {
    backend_ = &backend;
    schedule_.start();
    backend.on_time = [this](int64_t now_us) { release_keys(now_us); };
    backend.add_observer(this);
    platform::watch_files(this);
}

void Replayer::detach() {
    if (backend_ == nullptr) return;
    backend_->on_time = nullptr;
    backend_->remove_observer(this);
    platform::watch_files(nullptr);
    backend_ = nullptr;
}

// Hands over, in recorded order, every key and mouse event due by now, so several with one stamp
// go in together. next_key_ only moves forward, and nothing more is typed once the replay is
// finished.
void Replayer::release_keys(int64_t now_us) {
    while (!finished_ && next_key_ < recording_.keys.size() &&
           recording_.keys[next_key_].time_us <= now_us) {
        const RecordedKey& key = recording_.keys[next_key_++];
        if (key.is_mouse) {
            backend_->use_mouse(key.mouse);
        } else {
            backend_->type_bytes(key.bytes.data(), static_cast<int>(key.bytes.size()), key.shift);
        }
    }
}

void Replayer::clock_moved(int64_t now_us) {
    if (finished_) return;
    if (const std::optional<CheckReason> reason = schedule_.after_move()) check(*reason, now_us);
    finish_if_done(now_us);
}

void Replayer::tick_handled(int64_t tick, int64_t now_us) {
    if (finished_) return;
    if (const std::optional<CheckReason> reason = schedule_.after_tick(tick)) check(*reason, now_us);
    finish_if_done(now_us);
}

void Replayer::check(CheckReason reason, int64_t now_us) {
    const StateImage live = capture_state();
    if (next_check_ >= recording_.checks.size()) {
        // Past the last recorded check there is nothing to compare with.
        return;
    }
    const RecordedCheck& recorded = recording_.checks[next_check_];
    // The replay has gone past a recorded check, or makes a periodic one where the recording has a
    // board check at the same moment. With a recorded check at 2000000 and the clock at 2000500,
    // the first case holds.
    if (recorded.time_us < now_us ||
        (recorded.time_us == now_us && recorded.reason != reason && reason == CheckReason::second)) {
        // Brings the recorded image up to the missed check, so that the details compare the live
        // state with the recorded state of that moment.
        apply_changes(recorded_image_, recorded.changes);
        diverge(now_us,
                "the recording changed to board " + std::to_string(recorded.board) + " at tick " +
                    format_stamp(recorded.time_us) + ", the replay did not",
                describe_differences(recorded_image_, live));
        return;
    }
    // The opposite case: the live check comes before the next recorded one, or is a board check
    // where a periodic one was recorded. The recorded image stays at the check before, as the
    // recorded changes belong to a later point.
    if (recorded.time_us > now_us || recorded.reason != reason) {
        diverge(now_us,
                "the replay changed to board " + std::to_string(world_state.current_board) +
                    ", the recording did not",
                describe_differences(recorded_image_, live));
        return;
    }
    ++next_check_;
    // The image rebuilt from the changes must first give the checksum the recording itself states;
    // only then can a difference from the live state be put down to the replay.
    if (!apply_changes(recorded_image_, recorded.changes) ||
        image_checksum(recorded_image_) != recorded.checksum) {
        diverge(now_us, "the recording is damaged: its check at tick " +
                            format_stamp(recorded.time_us) + " does not add up", {});
        return;
    }
    if (image_checksum(live) != recorded.checksum) {
        diverge(now_us, "the state differs from the recorded one",
                describe_differences(recorded_image_, live));
        return;
    }
    last_match_us_ = now_us;
}

void Replayer::finish_if_done(int64_t now_us) {
    // A check made just before this call may already have ended the replay, so finished_ is tested
    // again here.
    if (finished_ || now_us < recording_.last_time_us) return;
    // The last moment of the recording has passed once its last check is done.
    if (next_check_ < recording_.checks.size() && now_us == recording_.last_time_us) return;
    if (next_check_ < recording_.checks.size()) {
        diverge(now_us, "the replay passed the recording's check at tick " +
                            format_stamp(recording_.checks[next_check_].time_us) +
                            " without making it", {});
        return;
    }
    // A recording that ends with "quit" is completed by program_ended, not here. Any other ending,
    // or a recording cut short, counts as matched once its last moment is reached.
    if (recording_.ended && recording_.end_reason == "quit") {
        // The program quit by itself when it was recorded; it must again.
        if (now_us == recording_.last_time_us) return;
        diverge(now_us, "the recorded session had quit by now; the replay goes on", {});
        return;
    }
    finished_ = true;
    write_summary(now_us);
    if (end_run) end_run(0);
}

// Returns the exit code for a program that quits by itself. A verdict already reached stands;
// otherwise the quit must fall on the very microsecond of the end record, with all recorded keys
// and checks used up.
int Replayer::program_ended(int64_t now_us) {
    if (finished_) return diverged_ ? platform::exit_replay_diverged : 0;
    const bool expected = recording_.ended && recording_.end_reason == "quit" &&
                          next_check_ == recording_.checks.size() &&
                          next_key_ == recording_.keys.size() &&
                          now_us == recording_.last_time_us;
    if (!expected) {
        diverge(now_us, "the program quit, at tick " + format_stamp(now_us) +
                            "; the recorded session went on to tick " +
                            format_stamp(recording_.last_time_us),
                {});
        return platform::exit_replay_diverged;
    }
    finished_ = true;
    write_summary(now_us);
    return 0;
}

void Replayer::stop_watching(int64_t now_us) {
    if (finished_) return;
    finished_ = true;
    write_summary(now_us);
    // write_summary replaces report_, so the note about stopping can only be put in front
    // afterwards.
    report_ = "Stopped at tick " + format_stamp(now_us) + ". " + report_;
    if (end_run) end_run(0);
}

void Replayer::diverge(int64_t now_us, const std::string& what,
                       const std::vector<std::string>& details) {
    // Set before end_run is called, so that clock, tick and key handling already see the replay as
    // over.
    finished_ = true;
    diverged_ = true;
    const int64_t tick = platform::periodic_ticks_by(now_us);
    report_ = "The replay diverged at tick " + std::to_string(tick) + " (" + format_stamp(now_us) +
              ", " + seconds_text(now_us) + " into the session), on board " +
              std::to_string(world_state.current_board) + " \"" + board.title.str() +
              "\": " + what + ".\n";
    for (const std::string& detail : details) report_ += "  " + detail + "\n";
    // A negative last_match_us_ means that no check has matched yet.
    report_ += last_match_us_ < 0 ? std::string("No check had matched before.\n")
                                  : "The last check that matched was at tick " +
                                        format_stamp(last_match_us_) + ".\n";
    report_ += file_notes();
    if (recording_.program != program_identity()) {
        report_ += "The session was recorded by " + recording_.program + "; this is " +
                   program_identity() + ".\n";
    }
    if (end_run) end_run(platform::exit_replay_diverged);
}

void Replayer::write_summary(int64_t now_us) {
    report_ = "The replay matched the recording to tick " + format_stamp(now_us) + " (" +
              seconds_text(now_us) + "): " + std::to_string(next_check_) + " checks, " +
              std::to_string(next_key_) + " keys" +
              (recording_.ended ? "" : "; the recording was cut short there") + ".\n";
    report_ += file_notes();
}

std::string Replayer::file_notes() const {
    std::string notes;
    for (const std::string& difference : file_differences_) notes += difference + "\n";
    return notes;
}

void Replayer::opened_for_reading(std::string_view name, const std::string& path, bool found) {
    const RecordedFile now = describe_file(name, path, found);
    if (next_file_ >= recording_.files.size()) {
        file_differences_.push_back("The replay read " + now.name +
                                    ", which the recorded session never read.");
        return;
    }
    // Reads are paired by position, not by name, and the index moves on even when they differ. If
    // A and B were recorded and the replay reads X, A, B, then X is set against A, A against B,
    // and the last B counts as never read.
    const RecordedFile& recorded = recording_.files[next_file_++];
    if (now == recorded) return;
    const std::string when = " (read at tick " + format_stamp(recorded.time_us) + ")";
    if (now.name != recorded.name) {
        file_differences_.push_back("The replay read " + now.name + " where the recorded session read " +
                                    recorded.name + when + ".");
    } else {
        file_differences_.push_back("The file " + now.name + " differs from the one the session read" +
                                    when + ": recorded " + file_text(recorded) + ", now " +
                                    file_text(now) + ".");
    }
}

void Replayer::listed(std::string_view extension, std::vector<std::string>& names) {
    if (next_listing_ >= recording_.listings.size()) return;
    const RecordedListing& recorded = recording_.listings[next_listing_++];
    // The recorded listing is used up even when the extension differs; the program then keeps the
    // names it found.
    if (recorded.extension != extension) return;
    if (recorded.names != names) {
        // The program sees the folder as it was, in the order it was listed.
        names = recorded.names;
    }
}

}  // namespace yeb::replay
