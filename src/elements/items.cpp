/*
 * Carries out the effect of touching an item or a piece of terrain, given the cell's coordinates.
 * The handlers that take something empty the cell and, where a counter or key changes, adjust the
 * shared world state before refreshing the sidebar, so that it shows the new values. Feedback is a
 * sound, a flashed message or both, and some messages appear only while their hint flag is clear.
 * Keys and doors meet in one array of key slots, indexed by a colour reduced to 0..7. Only the
 * passage writes to the caller's step; the other handlers leave it as it came.
 */
#include "elements/items.h"

#include <string>

#include "elements/element_table.h"
#include "platform/sound.h"
#include "script/language.h"
#include "script/messages.h"
#include "shell/sidebar.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "sim/transitions.h"
#include "world/data_model.h"

namespace yeb {

namespace {

// A one-time hint: flashed only while its flag is still clear.
void flash_hint(bool& shown, int16_t duration, std::string_view text) {
    // The flag silences only the text; callers have their other effects on every touch.
    if (shown) return;
    flash_message(duration, text);
    shown = true;
}

// Emptying keeps the colour byte.
void empty_cell(int16_t x, int16_t y) {
    board.tiles[x][y].kind = kind_empty;
}

void add_to(int16_t& value, int amount) {
    // The sum is formed as int and narrowed back to 16 bits, with no limit applied here.
    value = static_cast<int16_t>(value + amount);
}

// The energizer's tune: one phrase starting low, then six starting higher,
// every note three ticks long.
NoteString energizer_sound() {
    const uint8_t phrase[] = {0x30, 0x23, 0x24, 0x25, 0x35, 0x25, 0x23, 0x20};
    NoteString notes;
    for (int repeat = 0; repeat < 7; ++repeat) {
        for (size_t n = 0; n < sizeof phrase; ++n) {
            // Only the very first note differs: 0x20 replaces the phrase's 0x30. Seven passes of
            // eight notes, two bytes each, give 112 bytes.
            const uint8_t note = repeat == 0 && n == 0 ? 0x20 : phrase[n];
            notes += static_cast<char>(note);
            notes += '\x03';
        }
    }
    return notes;
}

}  // namespace

void touch_ammo(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    add_to(world_state.ammo, 5);
    empty_cell(x, y);
    update_sidebar();
    queue_sound(2, "\x30\x01\x31\x01\x32\x01");
    flash_hint(message_shown.ammo, 200, "Ammunition - 5 shots per container.");
}

void touch_gem(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    add_to(world_state.gems, 1);
    add_to(world_state.health, 1);
    add_to(world_state.score, 10);
    empty_cell(x, y);
    update_sidebar();
    queue_sound(2, "\x40\x01\x37\x01\x34\x01\x30\x01");
    flash_hint(message_shown.gem, 200, "Gems give you Health!");
}

void touch_torch(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    add_to(world_state.torches, 1);
    empty_cell(x, y);
    draw_tile(x, y);
    update_sidebar();
    flash_hint(message_shown.torch, 200, "Torch - used for lighting in the underground.");
    queue_sound(3, "\x30\x01\x39\x01\x34\x02");
}

void touch_key(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    const int k = key_colour_index(board.tiles[x][y].colour);
    // There is no key of index 0: it stays where it is and blocks, silently.
    if (k == 0) return;
    // A std::string, so that the literals below can be joined to it with +.
    const std::string name(colour_names[k]);
    // One key per colour: this branch returns before the cell is emptied, so a second key stays on
    // the board.
    if (world_state.keys[k]) {
        flash_message(200, "You already have a " + name + " key!");
        queue_sound(2, "\x30\x02\x20\x02");
        return;
    }
    world_state.keys[k] = 1;
    empty_cell(x, y);
    update_sidebar();
    flash_message(200, "You now have the " + name + " key.");
    queue_sound(2,
                "\x40\x01\x44\x01\x47\x01\x40\x01\x44\x01\x47\x01\x40\x01\x44\x01\x47\x01"
                "\x50\x02");
}

void touch_door(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    // Background 4 matches key slot 4: colour 0x4F gives 79 / 16 = 4, and 0xCF gives 12 % 8 = 4 as
    // well. A key coloured 0x0C fills that slot, since 12 % 8 = 4.
    const int k = door_colour_index(board.tiles[x][y].colour);
    // Index 0 has no key, so such a door is always locked.
    if (k != 0 && world_state.keys[k]) {
        empty_cell(x, y);
        draw_tile(x, y);
        // Opening spends the key, so another door of this colour needs a new one.
        world_state.keys[k] = 0;
        update_sidebar();
        flash_message(200, "The " + std::string(colour_names[k]) + " door is now open.");
        queue_sound(3, "\x30\x01\x37\x01\x3B\x01\x30\x01\x37\x01\x3B\x01\x40\x04");
        return;
    }
    flash_message(200, k == 0 ? std::string("The door is locked!")
                              : "The " + std::string(colour_names[k]) + " door is locked!");
    queue_sound(3, "\x17\x01\x10\x01");
}

void touch_passage(int16_t x, int16_t y, int16_t, int16_t& step_x, int16_t& step_y) {
    use_passage(x, y);
    // Cleared after the transfer, so that the step that led into the passage is not also taken on
    // arrival.
    step_x = 0;
    step_y = 0;
}

void touch_energizer(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    queue_sound(9, energizer_sound());
    empty_cell(x, y);
    draw_tile(x, y);
    // Set, not added: a second energizer restarts the count at 75 instead of extending it.
    world_state.energizer_ticks = 75;
    update_sidebar();
    flash_hint(message_shown.energizer, 200, "Energizer - You are invincible");
    // Every object with an ENERGIZE label jumps to it.
    send_message(0, energize_message);
}

// Changes neither cell nor step, and has no hint flag, so sound and message repeat at every touch.
void touch_water(int16_t, int16_t, int16_t, int16_t&, int16_t&) {
    queue_sound(3, "\x40\x01\x50\x01");
    flash_message(100, "Your way is blocked by water.");
}

void touch_forest(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    empty_cell(x, y);
    draw_tile(x, y);
    queue_sound(3, "\x39\x01");
    flash_hint(message_shown.forest, 200, "A path is cleared through the forest.");
}

void touch_fake(int16_t, int16_t, int16_t, int16_t&, int16_t&) {
    flash_hint(message_shown.fake_wall, 150, "A fake wall - secret passage!");
}

void touch_invisible(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    // Only the kind changes, so the revealed wall keeps its colour and later touches go to the new
    // kind's handler.
    board.tiles[x][y].kind = kind_normal;
    draw_tile(x, y);
    queue_sound(3, "\x12\x01\x10\x01");
    flash_message(100, "You are blocked by an invisible wall.");
}

}  // namespace yeb
