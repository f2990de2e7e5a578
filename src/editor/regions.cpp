/*
 * Copies, pastes, fills, clears and draws rectangles of the current board. A copy stands apart
 * from the board: positions count from the region's corner, and links and shared programs are
 * indices into the clipboard's own actor list. Pasting turns these back into board indices through
 * a table filled as the actors are placed, which is why it runs in the order tiles, actors, links.
 * Clipboard tiles lie row by row, whereas the board is indexed by column first.
 */
#include "editor/regions.h"

#include <algorithm>
#include <string_view>

#include "editor/board_editor.h"
#include "platform/attributes.h"
#include "platform/screen.h"
#include "sim/actors.h"
#include "sim/rendering.h"

namespace yeb {

RegionClipboard region_clipboard;

namespace {

// A marked cell shows its background colour as its foreground and the other
// way round; a cell whose two colours are alike shows black on grey.
uint8_t marked_attribute(uint8_t attribute) {
    // Only the low three bits of each colour are kept, so bright foregrounds lose their
    // brightness: 0x1E has foreground 6 and background 1 and becomes 0x61. The two count as alike
    // after that cut, so 0x19 (1 and 1) shows black on grey.
    const uint8_t foreground = attribute & 0x07;
    const uint8_t background = (attribute >> 4) & 0x07;
    if (foreground == background) return black_on_grey;
    return static_cast<uint8_t>(foreground << 4 | background);
}

}  // namespace

BoardRegion region_between(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return BoardRegion{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

RegionClipboard copy_region(const BoardRegion& region) {
    RegionClipboard clipboard;
    clipboard.width = region.width();
    clipboard.height = region.height();
    for (int16_t y = region.top; y <= region.bottom; ++y) {
        for (int16_t x = region.left; x <= region.right; ++x) {
            clipboard.tiles.push_back(board.tiles[x][y]);
        }
    }
    const Actor& player = board.actors[0];
    // The player, actor 0, is not put in the clipboard's actors, so its own tile must not be left
    // there without one. With left 10, top 5 and width 4, a player at (12, 6) is replaced at index
    // 1 * 4 + 2 = 6.
    if (region.contains(player.x, player.y)) {
        clipboard.tiles[static_cast<size_t>((player.y - region.top) * clipboard.width +
                                            (player.x - region.left))] = player.under;
    }

    // Board index -> clipboard index, for the links and the shared programs.
    std::vector<int16_t> taken(static_cast<size_t>(board.actor_count) + 1, -1);
    for (int16_t i = 1; i <= board.actor_count; ++i) {
        const Actor& actor = board.actors[i];
        if (!region.contains(actor.x, actor.y)) continue;
        ClipboardActor entry;
        entry.column = static_cast<int16_t>(actor.x - region.left);
        entry.row = static_cast<int16_t>(actor.y - region.top);
        entry.actor = actor;
        // The last match wins, which is enough because entries that share a program point to one
        // text. If actors 2, 5 and 7 share one and are the only ones taken, they become entries 0,
        // 1 and 2; entry 1 then refers to 0 and entry 2 to 1.
        for (int16_t j = 1; j < i && actor.program; ++j) {
            if (taken[j] >= 0 && board.actors[j].program == actor.program) {
                entry.shares_program_with = taken[j];
            }
        }
        if (entry.shares_program_with >= 0) {
            entry.actor.program = clipboard.actors[entry.shares_program_with].actor.program;
        } else if (actor.program) {
            // The clipboard keeps its own text, whatever becomes of the board's.
            entry.actor.program = std::make_shared<ProgramText>(*actor.program);
        }
        taken[i] = static_cast<int16_t>(clipboard.actors.size());
        clipboard.actors.push_back(std::move(entry));
    }
    // Links wait until every actor has been taken, since they may point to one with a higher
    // index. The player, an index outside the list and an actor outside the region all become -1.
    for (ClipboardActor& entry : clipboard.actors) {
        const auto local = [&taken](int16_t index) -> int16_t {
            return index >= 1 && index < static_cast<int16_t>(taken.size()) ? taken[index] : -1;
        };
        entry.follower = local(entry.actor.follower);
        entry.leader = local(entry.actor.leader);
    }
    return clipboard;
}

int paste_region(const RegionClipboard& clipboard, int16_t x, int16_t y) {
    if (clipboard.empty()) return 0;
    // Only the right and bottom edges are cut: ten columns pasted at x = board_width - 3 keep
    // columns 0 to 3. The position itself must lie in the playfield.
    const BoardRegion target{
        x, y, static_cast<int16_t>(std::min(x + clipboard.width - 1, board_width)),
        static_cast<int16_t>(std::min(y + clipboard.height - 1, board_height))};
    // The tiles first, erasing each cell as a placement does; then the
    // actors, so that no erase removes an actor pasted before it.
    std::vector<bool> prepared(clipboard.tiles.size(), false);
    for (int16_t cy = target.top; cy <= target.bottom; ++cy) {
        for (int16_t cx = target.left; cx <= target.right; ++cx) {
            const int column = cx - x;
            const int row = cy - y;
            // A cell that prepare_cell refuses keeps what it has, and stays false in prepared so
            // that no actor is put there below.
            if (!prepare_cell(cx, cy)) continue;
            prepared[static_cast<size_t>(row * clipboard.width + column)] = true;
            board.tiles[cx][cy] = clipboard.tile(column, row);
        }
    }

    int left_out = 0;
    std::vector<int16_t> placed(clipboard.actors.size(), -1);
    for (size_t k = 0; k < clipboard.actors.size(); ++k) {
        const ClipboardActor& entry = clipboard.actors[k];
        const auto cx = static_cast<int16_t>(x + entry.column);
        const auto cy = static_cast<int16_t>(y + entry.row);
        // Actors beyond the cut edges are skipped without being counted as left out.
        if (!target.contains(cx, cy)) continue;
        const size_t cell = static_cast<size_t>(entry.row * clipboard.width + entry.column);
        if (!prepared[cell] || board.actor_count >= max_actor_index) {
            // With the list full, the tile pass has already put the actor's tile here; the tile it
            // stood on replaces it, or a tile without its actor would remain. A refused cell is
            // not touched.
            if (prepared[cell]) board.tiles[cx][cy] = entry.actor.under;
            ++left_out;
            continue;
        }
        const Tile tile = clipboard.tile(entry.column, entry.row);
        add_actor(cx, cy, tile.kind, tile.colour, entry.actor.cycle, entry.actor);
        // The new actor is the last in the list. Its under tile and program position are set after
        // add_actor so that they end up as they were copied.
        Actor& actor = board.actors[board.actor_count];
        actor.under = entry.actor.under;
        actor.program_pos = entry.actor.program_pos;
        // Points the actor at the text of the one already placed, so a program shared in the
        // region is shared again on the board. If that other actor was left out, this one keeps
        // the program it was added with.
        if (entry.shares_program_with >= 0 && placed[entry.shares_program_with] >= 0) {
            actor.program = board.actors[placed[entry.shares_program_with]].program;
        }
        board.tiles[cx][cy] = tile;
        placed[k] = board.actor_count;
    }
    // A second pass, because a link may lead to an actor placed later. If entries 0 and 1 landed
    // at 8 and 9 and entry 0 has follower 1, actor 8 gets follower 9; a link to an actor left out
    // becomes -1.
    for (size_t k = 0; k < clipboard.actors.size(); ++k) {
        if (placed[k] < 0) continue;
        const ClipboardActor& entry = clipboard.actors[k];
        Actor& actor = board.actors[placed[k]];
        actor.follower = entry.follower >= 0 ? placed[entry.follower] : -1;
        actor.leader = entry.leader >= 0 ? placed[entry.leader] : -1;
    }
    // Line walls around the region depend on what is inside it.
    draw_region(BoardRegion{static_cast<int16_t>(std::max(target.left - 1, 1)),
                            static_cast<int16_t>(std::max(target.top - 1, 1)),
                            static_cast<int16_t>(std::min(target.right + 1, board_width)),
                            static_cast<int16_t>(std::min(target.bottom + 1, board_height))},
                false);
    return left_out;
}

void fill_region(const BoardRegion& region) {
    for (int16_t y = region.top; y <= region.bottom; ++y) {
        for (int16_t x = region.left; x <= region.right; ++x) plot_at(x, y);
    }
}

void clear_region(const BoardRegion& region) {
    for (int16_t y = region.top; y <= region.bottom; ++y) {
        for (int16_t x = region.left; x <= region.right; ++x) {
            if (prepare_cell(x, y)) board.tiles[x][y] = Tile{kind_empty, 0};
            // Neighbours are drawn too, since line walls beside the cell change shape with it.
            draw_cell_and_neighbours(x, y);
        }
    }
}

void draw_region(const BoardRegion& region, bool marked) {
    for (int16_t y = region.top; y <= region.bottom; ++y) {
        for (int16_t x = region.left; x <= region.right; ++x) {
            if (!in_playfield(x, y)) continue;
            // Drawing the plain cell first means the colours are always turned from the normal
            // ones, so marking a region twice does not turn them back. The character is then read
            // from the screen, whose coordinates start at 0 where the board's start at 1.
            draw_tile(x, y);
            if (!marked) continue;
            const ScreenCell cell = screen.at(x - 1, y - 1);
            const char glyph = static_cast<char>(cell.character);
            write_text_at(x - 1, y - 1, marked_attribute(cell.attribute),
                          std::string_view(&glyph, 1));
        }
    }
}

}  // namespace yeb
