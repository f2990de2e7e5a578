#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    std::vector<std::string> parameters(argv + 1, argv + argc);
    yeb::platform::HeadlessBackend backend;
    yeb::platform::install_backend(&backend);
    return yeb::start_program(parameters);
}
