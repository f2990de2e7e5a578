#include "platform/random.h"

#include "platform/backend.h"

namespace yeb {

std::optional<uint32_t> fixed_random_seed;

namespace {
uint32_t state = 0;
}

void seed_random(uint32_t seed) { state = seed; }

uint32_t random_seed() { return state; }

int random_int(int n) {
    // A 32-bit linear congruential generator; the high bits of the product
    // with n give a uniform value below n.
    state = state * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<uint64_t>(state) * static_cast<uint64_t>(n)) >> 32);
}

void randomize() {
    if (fixed_random_seed) {
        seed_random(*fixed_random_seed);
        return;
    }
    const platform::TimeOfDay now = platform::backend().time_of_day();
    seed_random(static_cast<uint32_t>(((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 +
                                      now.hundredths));
}

}  // namespace yeb
