/*
 * Walks a stored world board by board and gathers findings about edges, actors, passages,
 * programs, flags, packed size and boards that cannot be reached. The checker first summarises the
 * program each actor runs, since the program, flag and reachability checks all read those
 * summaries. Checks that concern one board run in a loop over the boards, and the two that need
 * the whole world at once follow it. They all append to one shared list, which is sorted by place
 * before it is handed back. The world is only read, and it has to stay alive and unchanged while
 * the checker works.
 */
#include "checker/world_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "elements/element_table.h"
#include "script/language.h"
#include "world_text/text_syntax.h"

namespace yeb {

namespace {

// In the order of BoardSettings::neighbours, as check_exits uses one index for both.
constexpr std::array<std::string_view, 4> edge_names = {"north", "south", "west", "east"};

// Coordinates on the playfield count from 1. This must hold before cell_of is called, which does
// no range check of its own.
bool on_playfield(const Actor& actor) {
    return actor.x >= 1 && actor.x <= board_width && actor.y >= 1 && actor.y <= board_height;
}

// Cells lie row by row, with (1, 1) at index 0; (3, 2) is at board_width + 2.
Tile cell_of(const StoredBoard& stored, int x, int y) {
    return stored.cells[static_cast<size_t>((y - 1) * board_width + x - 1)];
}

// The text actor i runs, as unpacking gives it: a sharer runs its owner's.
std::span<const uint8_t> program_of(const StoredBoard& stored, size_t i) {
    const Actor& record = stored.actors[i].record;
    if (record.program_len > 0) return stored.actors[i].text;
    // A negative length names the owner by its index: -4 means the text of actor 4.
    const int owner = -record.program_len;
    // The owner must come earlier in the list. The index therefore falls with each step, so a
    // chain of sharers ends and can never loop; an owner at or after i gives an empty text.
    if (record.program_len < 0 && static_cast<size_t>(owner) < i) return program_of(stored, static_cast<size_t>(owner));
    return {};
}

// "a lion", "an empty".
std::string with_article(const std::string& name) {
    const bool vowel = !name.empty() && std::string_view("aeiou").find(name[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

// The index must be valid, so callers test it first. The result reads like: board 3 "Cave".
std::string board_name(const StoredWorld& world, int board) {
    const auto& title = world.boards[static_cast<size_t>(board)].title;
    return "board " + std::to_string(board) + " \"" +
           glyphs_of(std::span<const uint8_t>(title.chars.data(), static_cast<size_t>(title.size()))) + "\"";
}

// Holds the state of a single check: the world by reference, the summaries and the findings so
// far. The summaries keep spans into the world's own texts, so the world must outlive the checker.
class WorldChecker {
  public:
    explicit WorldChecker(const StoredWorld& world) : world_(world) {}

    // Good for one call per checker, as the findings are moved out at the end.
    std::vector<Finding> run() {
        summarise_programs();
        for (size_t b = 0; b < world_.boards.size(); ++b) {
            const auto board = static_cast<int16_t>(b);
            check_exits(board);
            check_actors(board);
            check_programs(board);
            check_size(board);
        }
        check_flags();
        check_reachability();
        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
            if (a.board != b.board) return a.board < b.board;
            if (a.actor != b.actor) return a.actor < b.actor;
            return a.program_line < b.program_line;
        });
        return std::move(findings_);
    }

  private:
    void board_finding(Severity severity, int16_t board, std::string message) {
        findings_.push_back({severity, board, -1, 0, 0, 0, 0, std::move(message)});
    }
    // Takes the position from the actor's record. A line of 0 means the finding is about the actor
    // and not a place in its program.
    void actor_finding(Severity severity, int16_t board, size_t actor, std::string message,
                       int line = 0, int column = 0) {
        const Actor& record = world_.boards[static_cast<size_t>(board)].actors[actor].record;
        findings_.push_back({severity, board, static_cast<int16_t>(actor), record.x, record.y, line, column,
                             std::move(message)});
    }

    // Takes an int so that a negative index fails the first test before the cast to size_t. With 5
    // boards, 0 to 4 exist.
    bool board_exists(int index) const { return index >= 0 && static_cast<size_t>(index) < world_.boards.size(); }

    // --- Programs

    void summarise_programs() {
        summaries_.resize(world_.boards.size());
        for (size_t b = 0; b < world_.boards.size(); ++b) {
            const StoredBoard& stored = world_.boards[b];
            auto& summaries = summaries_[b];
            summaries.resize(stored.actors.size());
            for (size_t i = 0; i < stored.actors.size(); ++i) {
                // Sharers get a summary of their own, made from the owner's text, because
                // check_programs and check_reachability look at actors and not at texts. Actors
                // without a program keep an empty optional.
                const auto text = program_of(stored, i);
                if (!text.empty()) summaries[i] = summarise_program(text);
            }
        }
    }

    // Each text once, under the actor that owns it.
    bool owns_its_program(const StoredBoard& stored, size_t i) const {
        // Callers dereference the summary of an actor that passes this test, so a length above
        // zero has to go with a text that is not empty.
        return stored.actors[i].record.program_len > 0;
    }

    void check_programs(int16_t board) {
        const StoredBoard& stored = world_.boards[static_cast<size_t>(board)];
        const auto& summaries = summaries_[static_cast<size_t>(board)];
        for (size_t i = 0; i < stored.actors.size(); ++i) {
            if (!owns_its_program(stored, i)) continue;
            // Everyone else who runs a program, including actors that share the text of actor i.
            // The pointers stay valid because summaries_ is not resized after summarise_programs.
            std::vector<const ProgramSummary*> others;
            for (size_t j = 0; j < stored.actors.size(); ++j) {
                // The player is never a message's target.
                if (j != i && j != 0 && summaries[j]) others.push_back(&*summaries[j]);
            }
            for (const ProgramFinding& found : check_summarised_program(*summaries[i], others)) {
                actor_finding(found.severity, board, i, found.message, found.line, found.column);
            }
        }
    }

    // Needs two passes over the programs: a flag set on board 1 may be tested only on board 7, so
    // both sets must be complete before any flag is judged.
    void check_flags() {
        std::set<std::string> set_somewhere;
        // These two count as tested from the start, so a program that sets one gets no warning
        // even if no program tests it.
        std::set<std::string> tested_somewhere = {std::string(debug_flag), std::string(hidden_flag)};
        // Flags already set in the stored state count as set, though no program sets them. The
        // slots count from 1, and empty ones are skipped.
        for (int f = 1; f <= flag_count; ++f) {
            const auto& flag = world_.state.flags[static_cast<size_t>(f)];
            if (!flag.empty()) set_somewhere.insert(flag.str());
        }
        for_each_owned_program([&](int16_t, size_t, const ProgramSummary& summary) {
            for (const ProgramWord& flag : summary.flags_set) set_somewhere.insert(flag.word);
            for (const ProgramWord& flag : summary.flags_tested) tested_somewhere.insert(flag.word);
        });
        for_each_owned_program([&](int16_t board, size_t actor, const ProgramSummary& summary) {
            for (const ProgramWord& flag : summary.flags_set) {
                if (tested_somewhere.count(flag.word) == 0) {
                    actor_finding(Severity::warning, board, actor,
                                  "the flag " + flag.word + " is set here, but nothing in the world tests it",
                                  flag.line, flag.column);
                }
            }
            for (const ProgramWord& flag : summary.flags_tested) {
                if (set_somewhere.count(flag.word) == 0) {
                    actor_finding(Severity::warning, board, actor,
                                  "the flag " + flag.word + " is tested here, but nothing in the world sets it",
                                  flag.line, flag.column);
                }
            }
        });
    }

    // Calls visit with board, actor and summary, in board and then actor order. Sharers are passed
    // over, so a text run by five actors is reported once.
    template <typename Visit>
    void for_each_owned_program(Visit visit) const {
        for (size_t b = 0; b < world_.boards.size(); ++b) {
            for (size_t i = 0; i < world_.boards[b].actors.size(); ++i) {
                if (owns_its_program(world_.boards[b], i)) visit(static_cast<int16_t>(b), i, *summaries_[b][i]);
            }
        }
    }

    // --- Edges, passages, reachability

    void check_exits(int16_t board) {
        const BoardSettings& settings = world_.boards[static_cast<size_t>(board)].settings;
        for (size_t d = 0; d < 4; ++d) {
            const int to = settings.neighbours[d];
            // Neighbour 0 means there is no board on that side, so board 0 cannot be reached over
            // an edge.
            if (to != 0 && !board_exists(to)) {
                board_finding(Severity::error, board, "the " + std::string(edge_names[d]) + " edge leads to board " +
                                                          std::to_string(to) + ", which this world does not have");
            }
        }
    }

    // The boards a passage on this board leads to, and whether they exist.
    void check_passage(int16_t board, size_t i) {
        const StoredBoard& stored = world_.boards[static_cast<size_t>(board)];
        const Actor& record = stored.actors[i].record;
        // The actor must be on the playfield and its cell must hold a passage; check_actors makes
        // sure of both.
        const Tile passage = cell_of(stored, record.x, record.y);
        // Unlike a neighbour, 0 is a real destination here: it is board 0.
        const int to = record.param3;
        if (!board_exists(to)) {
            actor_finding(Severity::error, board, i,
                          "the passage leads to board " + std::to_string(to) + ", which this world does not have");
            return;
        }
        const StoredBoard& target = world_.boards[static_cast<size_t>(to)];
        // One passage of the same colour anywhere on the target board is enough, and the target
        // may be the passage's own board.
        const bool matched = std::any_of(target.cells.begin(), target.cells.end(), [&](Tile tile) {
            return tile.kind == kind_passage && tile.colour == passage.colour;
        });
        if (!matched) {
            actor_finding(Severity::warning, board, i,
                          "the passage (" + attribute_text(passage.colour) + ") leads to " + board_name(world_, to) +
                              ", which has no passage of its colour to arrive at");
        }
    }

    // Floods outward from the start board along edges, passages and programs that place passages,
    // then reports the boards left over.
    void check_reachability() {
        const int start = world_.state.current_board;
        std::vector<bool> reached(world_.boards.size(), false);
        std::vector<int> queue;
        const auto reach = [&](int index) {
            // A board is marked as it is queued, so it enters the queue at most once and boards
            // that lead to each other cannot keep the loop going. Indexes the world does not have
            // are dropped here, as the other checks report them.
            if (board_exists(index) && !reached[static_cast<size_t>(index)]) {
                reached[static_cast<size_t>(index)] = true;
                queue.push_back(index);
            }
        };
        reach(start);
        while (!queue.empty()) {
            // Taken from the back, so the walk goes deep first; the order has no effect on which
            // boards are reached.
            const int b = queue.back();
            queue.pop_back();
            const StoredBoard& stored = world_.boards[static_cast<size_t>(b)];
            for (const uint8_t to : stored.settings.neighbours) {
                if (to != 0) reach(to);
            }
            for (size_t i = 1; i < stored.actors.size(); ++i) {
                const Actor& record = stored.actors[i].record;
                if (on_playfield(record) && cell_of(stored, record.x, record.y).kind == kind_passage) {
                    reach(record.param3);
                }
                // A passage a program places leads to board 0.
                const auto& summary = summaries_[static_cast<size_t>(b)][i];
                // Counts for every actor that runs such a program, sharers too, wherever it
                // stands. Board 0 itself is never reported below, but its own edges and passages
                // can lead on to further boards.
                if (summary && summary->places_passages) reach(0);
            }
        }
        for (size_t b = 1; b < world_.boards.size(); ++b) {
            if (!reached[b]) {
                board_finding(Severity::warning, static_cast<int16_t>(b),
                              "no edge, passage or program leads here from the start board " + std::to_string(start));
            }
        }
    }

    // --- Actors

    void check_actors(int16_t board) {
        const StoredBoard& stored = world_.boards[static_cast<size_t>(board)];
        const auto& table = play_element_table();
        // Maps a cell to the first actor found on it. The key x * 100 + y tells cells apart as
        // long as board_height is below 100: (3, 12) gives 312.
        std::map<int, size_t> first_on_cell;
        for (size_t i = 0; i < stored.actors.size(); ++i) {
            const Actor& record = stored.actors[i].record;
            // Must come before cell_of, whose index would be wrong for a position off the
            // playfield.
            if (!on_playfield(record)) {
                // The messenger that carries a flashing message stands on (0, 0).
                if (!(record.x == 0 && record.y == 0)) {
                    actor_finding(Severity::warning, board, i, "actor " + std::to_string(i) + " stands on the board's edge");
                }
                continue;
            }
            const Tile tile = cell_of(stored, record.x, record.y);
            // If the cell is taken, emplace changes nothing and returns the earlier entry. With
            // actors 2, 5 and 9 on one cell, both 5 and 9 are reported against actor 2.
            const auto [other, fresh] = first_on_cell.emplace(record.x * 100 + record.y, i);
            if (i == 0) {
                if (tile.kind != kind_player && tile.kind != kind_monitor) {
                    actor_finding(Severity::warning, board, i,
                                  "the player stands on " + with_article(kind_text_name(tile.kind)) + " tile, not a player tile");
                }
            } else if (!fresh) {
                // The branches exclude each other, so an actor on a taken cell gets this warning
                // alone and its passage, if any, is not checked.
                actor_finding(Severity::warning, board, i,
                              "actor " + std::to_string(i) + " stands on the cell of actor " +
                                  std::to_string(other->second) + ", where it is never found");
            } else if (table[tile.kind].cycle < 0) {
                actor_finding(Severity::warning, board, i,
                              "actor " + std::to_string(i) + " stands on " + with_article(kind_text_name(tile.kind)) +
                                  " tile, a kind that never acts");
            } else if (tile.kind == kind_passage) {
                check_passage(board, i);
            }
        }
    }

    void check_size(int16_t board) {
        std::vector<uint8_t> block;
        // Packs the board just to measure it; the bytes are thrown away. The block starts empty
        // for each board, so its size is that of this board alone.
        write_stored_board(world_.boards[static_cast<size_t>(board)], block);
        if (block.size() > packed_size_warning) {
            board_finding(Severity::warning, board,
                          "the board packs into " + std::to_string(block.size()) +
                              " bytes, near the limit of 65535: a few more objects or program lines and it cannot be saved");
        }
    }

    const StoredWorld& world_;
    // Indexed by board, then by actor, in step with world_.boards and their actors.
    std::vector<std::vector<std::optional<ProgramSummary>>> summaries_;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> check_world(const StoredWorld& world) {
    return WorldChecker(world).run();
}

std::string finding_place(const StoredWorld& world, const Finding& finding) {
    if (finding.board < 0 || static_cast<size_t>(finding.board) >= world.boards.size()) return "";
    std::string place = board_name(world, finding.board);
    if (finding.actor >= 0) place += " (" + std::to_string(finding.x) + "," + std::to_string(finding.y) + ")";
    if (finding.program_line > 0) place += ", program line " + std::to_string(finding.program_line);
    return place;
}

}  // namespace yeb
