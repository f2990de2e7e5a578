// The program: reads its own options, then runs the game on the chosen
// frontend, or under a script on the headless backend.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "frontends/headless/script.h"
#include "platform/files.h"
#include "platform/game_folder.h"
#include "platform/options.h"
#include "replay/recorder.h"
#include "replay/session.h"
#include "frontends/terminal/terminal_backend.h"
#if YEB_HAVE_SDL
#include "frontends/sdl/sdl_backend.h"
#endif
#include "editor/board_editor.h"
#include "shell/startup.h"
#include "version.h"

namespace {

using yeb::platform::Frontend;
using yeb::platform::Options;

// What gives the frontend back before the program ends at once: the window
// closed, or the terminal restored.
std::function<void()> release_frontend;

// The user ended the program from the frontend (closed the window, or quit at
// the terminal's request for more room): it ends at once, but a world with
// changes not yet saved in the editor is saved first, and the user is told
// where.
void end_at_once() {
    yeb::replay::session_closing();
    const std::string recovery = yeb::save_editor_recovery();
    if (release_frontend) release_frontend();
    if (!recovery.empty()) {
        std::fprintf(stderr,
                     "yeb: the world being edited had changes not yet saved; they are in %s\n",
                     std::filesystem::absolute(yeb::platform::game_path(recovery)).c_str());
    }
    std::exit(0);
}

// ---- Frontend choice ----------------------------------------------------------
// The one place that picks the backend of an interactive run: a forced
// frontend, or else the window when a display is there and starts, and the
// terminal when standard output is one. Null, with the reasons, when none
// can start.
std::unique_ptr<yeb::platform::Backend> make_interactive_backend(const Options& options,
                                                                 std::string& reasons) {
    const auto note = [&reasons](const char* frontend, const std::string& reason) {
        reasons += std::string("  ") + frontend + ": " + reason + "\n";
    };
#if YEB_HAVE_SDL
    if (options.frontend == Frontend::automatic || options.frontend == Frontend::sdl) {
        yeb::platform::SdlSettings settings;
        if (options.volume_percent) settings.volume = *options.volume_percent;
        settings.mute = options.muted;
        settings.on_close_requested = end_at_once;
        std::string reason;
        if (auto window = yeb::platform::SdlBackend::create(settings, &reason)) {
            release_frontend = [window = window.get()] { window->shut_down(); };
            return window;
        }
        note("window", reason);
    }
#else
    if (options.frontend == Frontend::sdl) note("window", "this build has no window frontend");
#endif
    if (options.frontend == Frontend::automatic || options.frontend == Frontend::terminal) {
        std::string reason;
        if (auto terminal = yeb::platform::create_terminal_backend(reason)) {
            terminal->on_quit_requested = end_at_once;
            release_frontend = [terminal = terminal.get()] { terminal->shut_down(); };
            return terminal;
        }
        note("terminal", reason);
    }
    return nullptr;
}

// Sets the game folder by the rule of game_folder.h. False when the folder
// named with --folder cannot be used.
bool enter_game_folder(const Options& options) {
    namespace platform = yeb::platform;
    platform::GameFolderRequest request;
    request.named_folder = options.game_folder;
    request.current_folder_chosen = yeb::names_a_world(options.program_parameters) ||
                                    !platform::find_files(".YEB").empty() ||
                                    platform::file_exists(yeb::configuration_file_name);
    request.user_folder =
        platform::user_game_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    request.data_folder = platform::shipped_data_folder(platform::executable_folder());
    const platform::GameFolderChoice choice = platform::choose_game_folder(request);
    for (const std::string& note : choice.notes) std::fprintf(stderr, "yeb: %s\n", note.c_str());
    platform::set_game_folder(choice.folder);
    return choice.ok;
}

}  // namespace

int main(int argc, char** argv) {
    const yeb::platform::ParsedOptions parsed =
        yeb::platform::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "yeb: %s\nTry \"yeb --help\" for the options.\n",
                     parsed.error.c_str());
        return yeb::platform::exit_bad_usage;
    }
    const Options& options = parsed.options;
    if (options.show_help) {
        std::fputs(yeb::platform::help_text().c_str(), stdout);
        return 0;
    }
    if (options.show_version) {
        std::fputs(yeb::platform::version_text(yeb::version, yeb::commit).c_str(), stdout);
        return 0;
    }
    if (!enter_game_folder(options)) return yeb::platform::exit_bad_usage;
    std::string identity = yeb::platform::version_text(yeb::version, yeb::commit);
    identity.pop_back();  // its line end
    yeb::replay::set_program_identity(identity);
    if (options.frontend == Frontend::headless) {
        return yeb::replay::run_automated(options, yeb::start_program);
    }

    std::string reasons;
    std::unique_ptr<yeb::platform::Backend> backend = make_interactive_backend(options, reasons);
    if (!backend) {
        std::fprintf(stderr, "yeb: no frontend could start:\n%s", reasons.c_str());
        return 1;
    }
    if (!options.record_file.empty() || !options.replay_file.empty()) {
        // The session runs on the virtual clock, held back to real time.
        const int exit_code = yeb::replay::run_interactive_session(
            options, *backend, yeb::start_program, [&backend] { backend.reset(); });
        backend.reset();
        return exit_code;
    }
    yeb::platform::install_backend(backend.get());
    const int exit_code = yeb::start_program(options.program_parameters);
    yeb::platform::install_backend(nullptr);
    backend.reset();  // restores the terminal or closes the window
    return exit_code;
}
