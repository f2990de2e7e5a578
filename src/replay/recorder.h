// Recording a session as it runs on the virtual clock: the keys as they go
// into the keyboard, every file and listing the program reads, and a check of
// the state once a second and at every change of board, each written to the
// file at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/headless_backend.h"
#include "platform/files.h"
#include "replay/record_file.h"
#include "replay/state_image.h"

namespace yeb::replay {

// The moments a session's state is checked: every check_every_ticks-th
// periodic tick once it has been handled, and whenever the clock moves with
// another board current than at the last look. Recording and replaying keep
// the same schedule, so their checks fall at the same places of the run.
class CheckSchedule {
  public:
    void start();  // the board current now is the one seen last
    std::optional<CheckReason> after_tick(int64_t tick) const;
    std::optional<CheckReason> after_move();

  private:
    int board_ = 0;
};

// What one file looks like now, as a recording notes it.
RecordedFile describe_file(std::string_view name, const std::string& path, bool found);

struct RecordingHeader {
    std::vector<std::string> parameters;
    uint32_t seed = 0;
};

// The name and version of this program, as recordings carry it; the program
// sets it at start ("yeb" until then).
std::string program_identity();
void set_program_identity(std::string identity);

class Recorder : public platform::ClockObserver, public platform::FileWatcher {
  public:
    Recorder() = default;
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the file, writes its header and starts watching the run.
    bool start(const std::string& path, const RecordingHeader& header,
               platform::HeadlessBackend& backend, std::string& error);
    // Writes the end record (the reason: "quit", "closed", "stopped") and
    // stops watching. Only the first call counts.
    void finish(const char* reason);
    bool write_failed() const { return writer_.failed(); }

    void clock_moved(int64_t now_us) override;
    void tick_handled(int64_t tick, int64_t now_us) override;
    void key_typed(const uint8_t* bytes, int count, bool shift, int64_t now_us) override;
    void mouse_used(const platform::MouseEvent& event, int64_t now_us) override;
    void opened_for_reading(std::string_view name, const std::string& path, bool found) override;
    void listed(std::string_view extension, std::vector<std::string>& names) override;

  private:
    void check(CheckReason reason, int64_t now_us);

    RecordWriter writer_;
    platform::HeadlessBackend* backend_ = nullptr;
    CheckSchedule schedule_;
    StateImage last_image_ = StateImage(image_layout::size, 0);
};

}  // namespace yeb::replay
