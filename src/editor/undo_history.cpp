/*
 * Keeps a linear undo history as a deque of world snapshots and an index into it.
 * note_editor_action compares a fresh snapshot with the one at the index, then overwrites that one
 * or cuts off what follows and appends; undo and redo restore a neighbouring snapshot and move the
 * index. Board blocks are immutable and shared between snapshots, so an untouched board costs a
 * pointer, and the size accounting relies on that sharing. The list, the index and the stroke
 * counter are file-wide state without locking. reset_undo_history starts the list, and
 * note_editor_action calls it when the list is empty.
 */
#include "editor/undo_history.h"

#include <deque>
#include <unordered_set>

#include "world/packing.h"

namespace yeb {

namespace {

using Block = std::shared_ptr<const std::vector<uint8_t>>;

struct HistoryStep {
    WorldSnapshot world;
    std::string label;  // of the action that led to this state
    int stroke = 0;
    // The bytes of the blocks this state does not share with the one before
    // (for the oldest state: all of them).
    size_t own_bytes = 0;
};

// points[0] is the oldest state kept; points[current] the world in memory.
std::deque<HistoryStep> points;
size_t current = 0;
int last_stroke = 0;
std::vector<uint8_t> packed_current;

// Contents are compared, but the earlier pointer itself is returned, so that later code can
// recognise an unchanged board by its address alone.
Block shared_or_copied(const std::vector<uint8_t>& bytes, const Block& earlier) {
    if (earlier && *earlier == bytes) return earlier;
    return std::make_shared<const std::vector<uint8_t>>(bytes);
}

bool same_block(const Block& a, const Block& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

// Compares addresses, not bytes, so it is right only for snapshots taken with before as their
// previous one. Slots past before's last board are null, so an added board counts in full.
size_t bytes_not_shared(const WorldSnapshot& snapshot, const WorldSnapshot* before) {
    size_t bytes = 0;
    for (int i = 0; i <= snapshot.last_board; ++i) {
        const Block& block = snapshot.boards[i];
        if (block && (before == nullptr || before->boards[i] != block)) bytes += block->size();
    }
    return bytes;
}

// The oldest steps go while more are kept than allowed, or their boards
// take more room than allowed; the world in memory is never forgotten.
void forget_oldest_steps() {
    // The new oldest state has no predecessor to share with, so its own_bytes must grow to cover
    // all its blocks.
    const auto drop_oldest = [] {
        points.pop_front();
        current -= 1;
        points.front().own_bytes = bytes_not_shared(points.front().world, nullptr);
    };
    while (points.size() > max_undo_steps + 1 && current > 0) drop_oldest();
    size_t held = 0;
    for (const HistoryStep& step : points) held += step.own_bytes;
    // Stopping at two states keeps one step undoable however large the boards are.
    while (held > max_undo_bytes && points.size() > 2 && current > 0) {
        // Both figures come off before the drop because it rewrites the second. With three boards
        // of 1000 bytes and one changed in the next state, held is 3000 + 1000; dropping takes off
        // 4000 and adds back 3000.
        held -= points.front().own_bytes + points[1].own_bytes;
        drop_oldest();
        held += points.front().own_bytes;
    }
}

}  // namespace

WorldSnapshot take_world_snapshot(const WorldSnapshot* previous) {
    WorldSnapshot snapshot;
    snapshot.last_board = world.last_board;
    snapshot.current_board = world_state.current_board;
    // The current board's block is stale while it is edited.
    pack_current_board_into(packed_current);
    for (int16_t i = 0; i <= world.last_board; ++i) {
        const Block earlier =
            previous != nullptr && i <= previous->last_board ? previous->boards[i] : nullptr;
        const std::vector<uint8_t>& bytes =
            i == world_state.current_board ? packed_current : world.packed_boards[i].data;
        snapshot.boards[i] = shared_or_copied(bytes, earlier);
    }
    WorldState state = world_state;
    // Blanked so that renaming the world or switching boards does not make two states compare as
    // different.
    state.world_name = ShortString<20>{};
    state.current_board = 0;
    serialise_world_state(state, snapshot.state.data());
    return snapshot;
}

bool same_world(const WorldSnapshot& a, const WorldSnapshot& b) {
    if (a.last_board != b.last_board || a.state != b.state) return false;
    for (int i = 0; i <= a.last_board; ++i) {
        if (!same_block(a.boards[i], b.boards[i])) return false;
    }
    return true;
}

void restore_world_snapshot(const WorldSnapshot& snapshot, int16_t board_to_show) {
    world.last_board = snapshot.last_board;
    for (int i = 0; i <= max_board_index; ++i) {
        std::vector<uint8_t>& slot = world.packed_boards[i].data;
        if (i > snapshot.last_board || !snapshot.boards[i]) {
            slot.clear();
        } else if (slot != *snapshot.boards[i]) {
            slot = *snapshot.boards[i];
        }
    }
    WorldState state;
    deserialise_world_state(snapshot.state.data(), state);
    // The live name is carried over before world_state is overwritten, since the stored form has
    // it blank.
    state.world_name = world_state.world_name;
    world_state = state;
    // Unpacking over the current board lets go of its actors' texts.
    world_state.current_board = board_to_show <= snapshot.last_board ? board_to_show : 0;
    unpack_board(world_state.current_board);
}

void reset_undo_history() {
    points.clear();
    HistoryStep start;
    start.world = take_world_snapshot();
    start.own_bytes = bytes_not_shared(start.world, nullptr);
    points.push_back(std::move(start));
    current = 0;
}

void note_editor_action(std::string_view label, int stroke) {
    if (points.empty()) reset_undo_history();
    HistoryStep& here = points[current];
    WorldSnapshot now = take_world_snapshot(&here.world);
    if (same_world(now, here.world)) return;

    const WorldSnapshot* before = current > 0 ? &points[current - 1].world : nullptr;
    if (label.empty()) {
        // The board noted with the step is kept, because undo shows the board the step was made
        // on. States after this one stay available for redo.
        now.current_board = here.world.current_board;
        here.world = std::move(now);
        here.own_bytes = bytes_not_shared(here.world, before);
        return;
    }
    const bool latest = current + 1 == points.size();
    // current > 0 keeps the starting state from being overwritten. Three plots with stroke 5
    // append one state and then replace its world twice, so a single undo removes all three.
    if (stroke != 0 && latest && current > 0 && here.stroke == stroke) {
        here.world = std::move(now);
        here.own_bytes = bytes_not_shared(here.world, before);
        return;
    }

    // A new step: whatever was undone before it can no longer be redone.
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(current) + 1, points.end());
    HistoryStep step;
    // After the erase the last state is the one at current, the very snapshot that now shares its
    // blocks with.
    step.own_bytes = bytes_not_shared(now, &points.back().world);
    step.world = std::move(now);
    step.label = std::string(label);
    step.stroke = stroke;
    points.push_back(std::move(step));
    current = points.size() - 1;
    forget_oldest_steps();
}

int new_stroke() {
    return ++last_stroke;
}

bool undo_last_step(std::string& label) {
    if (points.empty() || current == 0) return false;
    const HistoryStep& undone = points[current];
    const HistoryStep& before = points[current - 1];
    // Shown: the board the step was made on, unless undoing it removes that
    // board.
    const int16_t made_on = undone.world.current_board;
    // If the step added board 3 to a world ending at board 2, then 3 <= 2 fails and the board
    // edited before the step is shown.
    restore_world_snapshot(
        before.world, made_on <= before.world.last_board ? made_on : before.world.current_board);
    label = undone.label;
    current -= 1;
    return true;
}

bool redo_next_step(std::string& label) {
    if (current + 1 >= points.size()) return false;
    current += 1;
    const HistoryStep& redone = points[current];
    restore_world_snapshot(redone.world, redone.world.current_board);
    label = redone.label;
    return true;
}

size_t undo_steps_available() {
    return current;
}

size_t redo_steps_available() {
    // The sizes are unsigned, so an empty list is handled apart to keep the subtraction from
    // wrapping.
    return points.empty() ? 0 : points.size() - 1 - current;
}

size_t undo_history_bytes() {
    std::unordered_set<const std::vector<uint8_t>*> counted;
    size_t bytes = 0;
    for (const HistoryStep& step : points) {
        bytes += sizeof step + step.label.capacity();
        for (const Block& block : step.world.boards) {
            // Blocks are told apart by address, so one shared by many states is counted once.
            // Capacities are summed here, while the limit in forget_oldest_steps works with sizes.
            if (block && counted.insert(block.get()).second) {
                bytes += sizeof(std::vector<uint8_t>) + block->capacity();
            }
        }
    }
    return bytes;
}

}  // namespace yeb
