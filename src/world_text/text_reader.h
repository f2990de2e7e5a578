// Reading a world's text (docs/world-text.md) into the stored world it
// describes. Every mistake found is reported with its line and column, not
// only the first; a text with mistakes yields no world.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "world/world_files.h"

namespace yeb {

struct TextError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters
    std::string message;
};

// Where the parts of a world were written, for messages about them.
struct BoardSource {
    int line = 0;                    // the board line
    std::vector<int> actor_lines;    // per actor; an automatic actor's is the board line
    std::vector<int> program_lines;  // per actor: its program's first line, 0 without one
};

struct WorldSource {
    std::vector<BoardSource> boards;
};

struct CompiledWorld {
    StoredWorld world;
    WorldSource source;
    std::vector<TextError> errors;  // in the order of the text; empty when accepted
    bool accepted() const { return errors.empty(); }
};

CompiledWorld compile_world_text(std::string_view text);

}  // namespace yeb
