// Programs checked as they are written: when the author leaves an object's
// program, the world checker's checks of one program run on it (against the
// other programs of its board), and what they find is listed in a window,
// each finding with its line. The author picks a finding to go back to its
// line, or keeps the program as it is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "checker/program_check.h"

namespace yeb {

// The errors and warnings the checks find in text, the program of actor
// actor_index of the current board, against the programs of the board's
// other actors (the checker's notes, such as a label nothing sends to yet,
// are left out: a program being written is rarely finished).
std::vector<ProgramFinding> program_findings(std::span<const uint8_t> text, int16_t actor_index);

// Lists the findings in a window titled "Program check" over the program
// being edited. The line of the finding chosen, or 0 when the author keeps
// the program as it is (the last line of the list, or Escape).
int choose_program_finding(const std::vector<ProgramFinding>& findings);

}  // namespace yeb
