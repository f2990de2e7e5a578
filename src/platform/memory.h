// How much memory the program has to spare, for the debug display.
#pragma once

#include <cstdint>

namespace yeb::platform {

// The bytes free in the program's heap: released blocks the allocator holds
// for reuse. 0 when the allocator cannot tell.
int64_t free_memory_bytes();

}  // namespace yeb::platform
