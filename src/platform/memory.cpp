/*
 * Reports the free bytes in the heap through glibc's mallinfo2, or 0 where that call is not
 * available.
 */
#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace yeb::platform {

int64_t free_memory_bytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.fordblks);
#else
    return 0;
#endif
}

}  // namespace yeb::platform
