// The version of this build, written by the build (cmake/version.cmake).
#pragma once

namespace yeb {

extern const char* const version;  // the project's version, such as "0.1.0"
extern const char* const commit;   // the commit built from; empty outside a checkout

}  // namespace yeb
