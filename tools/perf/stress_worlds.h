// The worlds of the performance suite, built from code: each one a title
// board and one board (or, for the full world, 100 boards) crowded with one
// kind of actor. The player stands walled in, so nothing reaches it and the
// crowd keeps going for as long as the run lasts.
#pragma once

#include <string>
#include <vector>

namespace yeb::perf {

struct StressWorld {
    std::string name;         // the file's base name, as the program is given it
    std::string description;  // one line for the suite's table
};

// Every stress world, in the order of the suite's table.
const std::vector<StressWorld>& stress_worlds();

// Builds the named world in memory (the current world is replaced): its
// boards are packed, and the board that is played is unpacked and current.
// False when no world has that name.
bool build_stress_world(const std::string& name);

}  // namespace yeb::perf
