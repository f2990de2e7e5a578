// The program's one pseudo-random generator. The order of draws is part of the
// game's behaviour, so nothing draws from it for cosmetic reasons.
#pragma once

#include <cstdint>
#include <optional>

namespace yeb {

// A uniform integer 0..n-1; 0 when n <= 0.
int random_int(int n);
void seed_random(uint32_t seed);
uint32_t random_seed();
// Seeds from the time of day, unless a fixed seed was asked for (automated
// runs pass one so that they can be reproduced).
void randomize();
extern std::optional<uint32_t> fixed_random_seed;

}  // namespace yeb
