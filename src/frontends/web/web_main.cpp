// The program in a browser tab: the folder kept in the browser's storage,
// the world named in the page's address, and the game on the page frontend.
#include <string>
#include <vector>

#include "frontends/web/page_bridge.h"
#include "frontends/web/web_backend.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "shell/startup.h"

int main() {
    // Without the browser's storage the game still plays; the page says that
    // its files last only until it closes.
    (void)yeb_page_open_folder();

    std::vector<std::string> parameters;
    char world[64];
    if (yeb_page_world_parameter(world, sizeof world) != 0) parameters.emplace_back(world);

    yeb::platform::WebBackend backend;
    yeb::platform::install_backend(&backend);
    yeb_page_started(yeb::screen.cells.data(), sizeof yeb::screen.cells);
    const int exit_code = yeb::start_program(parameters);
    yeb::platform::install_backend(nullptr);
    yeb_page_ended(exit_code);
    return exit_code;
}
