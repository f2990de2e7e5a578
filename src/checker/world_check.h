// The world checker: the mistakes a world's author would otherwise learn of
// from a player. Passages and edges that lead nowhere or to boards that do
// not exist, boards nothing leads to, flags set but never tested and tested
// but never set, boards near the size limit, actors on tiles that are not
// theirs, and every program's own findings (program_check.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/program_check.h"
#include "world/world_files.h"

namespace yeb {

// A board packed into more bytes than this is near the file format's limit.
constexpr size_t packed_size_warning = 60000;

struct Finding {
    Severity severity = Severity::error;
    int16_t board = -1;  // -1: the world as a whole
    int16_t actor = -1;  // -1: the board as a whole
    int x = 0;           // the cell, when actor >= 0
    int y = 0;
    int program_line = 0;  // 1-based; 0: not in a program
    int column = 0;        // in the program line
    std::string message;
};

// Every finding, board by board, actor by actor, line by line.
std::vector<Finding> check_world(const StoredWorld& world);

// Where a finding is: 'board 2 "The cave" (12,5), program line 4'.
std::string finding_place(const StoredWorld& world, const Finding& finding);

}  // namespace yeb
