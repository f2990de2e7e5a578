/*
 * Holds the generator's state and sets it, either to a caller's seed or, through randomize, to
 * fixed_random_seed or the clock.
 */
#include "platform/random.h"

#include "platform/backend.h"

namespace yeb {

std::optional<uint32_t> fixed_random_seed;

namespace random_detail {
uint32_t state = 0;
}

void seed_random(uint32_t seed) {
    random_detail::state = seed;
}

// The state as it stands now: every random_int moves it on from the seed that was set.
uint32_t random_seed() {
    return random_detail::state;
}

void randomize() {
    if (fixed_random_seed) {
        seed_random(*fixed_random_seed);
        return;
    }
    const platform::TimeOfDay now = platform::backend().time_of_day();
    // Hundredths since midnight: 13:05:09.50 gives 4710950, and the day's last value, 8639999,
    // fits easily.
    seed_random(static_cast<uint32_t>(((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 +
                                      now.hundredths));
}

}  // namespace yeb
