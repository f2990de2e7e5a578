// Checking one object's program against the board it stands on: unknown
// commands, directions, counters and kinds; messages, jumps, #zap, #restore
// and #bind aimed at objects or labels the board does not have; labels that
// nothing sends to; loops that never end the program's turn. The editor can
// call check_program when an author leaves a program; the world checker
// calls it for every program of a world.
//
// The program is read with the object language's own reader and words, but
// nothing is run: the checks have no effect on the game.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace yeb {

enum class Severity { error, warning, note };

struct ProgramFinding {
    Severity severity = Severity::error;
    int line = 0;    // 1-based line of the program
    int column = 0;  // 1-based
    std::string message;
};

// A word of a program and where it stands.
struct ProgramWord {
    std::string word;  // upper-case, as the reader reads it
    int line = 0;
    int column = 0;
};

// What a program means to the rest of its board and world: its name, the
// messages it sends, the flags it sets and tests. Refers to the text, which
// must outlive it.
struct ProgramSummary {
    std::span<const uint8_t> text;
    std::string name;  // after "@" on the first line, as read_word reads it; empty without one
    struct Reference {
        // jump: a #word that names no command; message: #SEND.
        enum class Kind { jump, message, link, zap, restore, bind } kind = Kind::message;
        std::string word;  // the message, target:label or object name
        int line = 0;
        int column = 0;
    };
    std::vector<Reference> references;
    std::vector<ProgramWord> flags_set;
    std::vector<ProgramWord> flags_tested;
    bool places_passages = false;  // #put, #become or #change to a passage
    std::vector<ProgramFinding> findings;  // what the text alone shows
    // For each line, the lines a run can go on to without ending its turn.
    std::vector<std::vector<int>> next_lines;
    std::vector<int> line_starts;  // the position of each line's first character
};

ProgramSummary summarise_program(std::span<const uint8_t> text);

// The programs of the other actors on the board (with programs; several
// actors may run the same text).
struct ProgramContext {
    std::vector<std::span<const uint8_t>> others;
};

// Every finding for the program, in the order of its lines.
std::vector<ProgramFinding> check_program(std::span<const uint8_t> text, const ProgramContext& context);
// The same for a caller that has summarised every program of the board.
std::vector<ProgramFinding> check_summarised_program(const ProgramSummary& program,
                                                     const std::vector<const ProgramSummary*>& others);

}  // namespace yeb
