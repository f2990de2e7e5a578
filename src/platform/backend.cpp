/*
 * Keeps one unowned pointer to the installed backend; backend() aborts while it is null, so
 * install_backend must come first and the object must outlive its use.
 */
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace yeb::platform {

namespace {
Backend* installed_backend = nullptr;
}

void install_backend(Backend* backend) { installed_backend = backend; }

bool has_backend() { return installed_backend != nullptr; }

Backend& backend() {
    if (installed_backend == nullptr) {
        std::fputs("yeb: no platform backend installed\n", stderr);
        std::abort();
    }
    return *installed_backend;
}

}  // namespace yeb::platform
