// Replaying a recording: its keys go into the keyboard at the moments they
// went in when it was recorded, the program is given the folder listings it
// had, and at every check the state is compared with the recorded one. The
// first difference stops the replay with a report of where it diverged and,
// when a file the program read differs from the recorded one, which.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/headless_backend.h"
#include "platform/files.h"
#include "replay/record_file.h"
#include "replay/recorder.h"

namespace yeb::replay {

class Replayer : public platform::ClockObserver, public platform::FileWatcher {
  public:
    explicit Replayer(Recording recording);
    ~Replayer() override;
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Takes the keyboard of the backend (its on_time) and starts watching.
    void attach(platform::HeadlessBackend& backend);
    void detach();

    // Ends the run: 0 when the recording has been replayed to its end,
    // platform::exit_replay_diverged at a divergence. The report is ready by then.
    std::function<void(int exit_code)> end_run;

    // The program has ended by itself at now_us: a divergence unless the
    // recording ends the same way.
    int program_ended(int64_t now_us);

    // The person watching stopped the replay at now_us; ends the run with 0.
    void stop_watching(int64_t now_us);

    bool diverged() const { return diverged_; }
    // What happened, for a person: the divergence with its details, or how
    // much was replayed; and the files that differed.
    const std::string& report() const { return report_; }

    void clock_moved(int64_t now_us) override;
    void tick_handled(int64_t tick, int64_t now_us) override;
    void opened_for_reading(std::string_view name, const std::string& path, bool found) override;
    void listed(std::string_view extension, std::vector<std::string>& names) override;

  private:
    void release_keys(int64_t now_us);
    void check(CheckReason reason, int64_t now_us);
    void diverge(int64_t now_us, const std::string& what, const std::vector<std::string>& details);
    void finish_if_done(int64_t now_us);
    void write_summary(int64_t now_us);
    std::string file_notes() const;

    Recording recording_;
    platform::HeadlessBackend* backend_ = nullptr;
    CheckSchedule schedule_;
    size_t next_key_ = 0;
    size_t next_check_ = 0;
    int64_t last_match_us_ = -1;  // the last check that matched; -1: none yet
    size_t next_file_ = 0;
    size_t next_listing_ = 0;
    StateImage recorded_image_ = StateImage(image_layout::size, 0);
    std::vector<std::string> file_differences_;
    bool finished_ = false;
    bool diverged_ = false;
    std::string report_;
};

}  // namespace yeb::replay
