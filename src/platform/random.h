// The program's one pseudo-random generator. The order of draws is part of the
// game's behaviour, so nothing draws from it for cosmetic reasons.
#pragma once

#include <cstdint>
#include <optional>

namespace yeb {

namespace random_detail {
extern uint32_t state;
}

// A uniform integer 0..n-1; 0 when n <= 0. Inline: every creature draws on
// every turn.
inline int random_int(int n) {
    // A 32-bit linear congruential generator; the high bits of the product
    // with n give a uniform value below n.
    uint32_t& state = random_detail::state;
    state = state * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<uint64_t>(state) * static_cast<uint64_t>(n)) >> 32);
}
void seed_random(uint32_t seed);
uint32_t random_seed();
// Seeds from the time of day, unless a fixed seed was asked for (automated
// runs pass one so that they can be reproduced).
void randomize();
extern std::optional<uint32_t> fixed_random_seed;

}  // namespace yeb
