// The program: reads its own options, then runs the game on the chosen
// frontend, or under a script on the headless backend.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/options.h"
#include "shell/startup.h"

namespace {

using yeb::platform::Frontend;
using yeb::platform::Options;

// ---- Frontend choice ----------------------------------------------------------
// The one place that picks the backend of an interactive run. The window and
// terminal frontends plug in here; until they do, every choice runs on the
// headless backend.
std::unique_ptr<yeb::platform::Backend> make_interactive_backend(const Options& options) {
    switch (options.frontend) {
        case Frontend::automatic:
        case Frontend::sdl:
        case Frontend::terminal:
        case Frontend::headless:
            break;
    }
    return std::make_unique<yeb::platform::HeadlessBackend>();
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
    if (options.frontend == Frontend::headless) {
        return yeb::platform::run_automated(options, yeb::start_program);
    }

    const std::unique_ptr<yeb::platform::Backend> backend = make_interactive_backend(options);
    yeb::platform::install_backend(backend.get());
    const int exit_code = yeb::start_program(options.program_parameters);
    yeb::platform::install_backend(nullptr);
    return exit_code;
}
