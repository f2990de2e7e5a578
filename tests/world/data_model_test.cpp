// The stored forms of Actor, BoardSettings and WorldState, field by field
// against their byte offsets.
#include <gtest/gtest.h>

#include <vector>

#include "world/data_model.h"

namespace yeb {
namespace {

// The buffer starts as 0xAA, so a byte the serialiser leaves out shows up in the comparison
// instead of passing as a zero.
std::vector<uint8_t> stored(const Actor& actor) {
    std::vector<uint8_t> bytes(actor_stored_size, 0xAA);
    serialise_actor(actor, bytes.data());
    return bytes;
}

// The bytes of the positive two-byte values differ from each other, so a swapped byte order is
// caught: step_y 0x0201 must be stored as 01 02. The negative values check the sign, with -2
// stored as FE FF.
TEST(ActorRecord, FieldsSitAtTheirOffsets) {
    Actor actor;
    actor.x = 0x11;
    actor.y = 0x12;
    actor.step_x = -1;
    actor.step_y = 0x0201;
    actor.cycle = 0x0403;
    actor.param1 = 0x21;
    actor.param2 = 0x22;
    actor.param3 = 0x23;
    actor.follower = 0x0605;
    actor.leader = -2;
    actor.under = Tile{0x31, 0x32};
    actor.program_stored = {0x41, 0x42, 0x43, 0x44};
    actor.program_pos = -1;
    actor.program_len = 0x0807;
    actor.reserved = {1, 2, 3, 4, 5, 6, 7, 8};

    const std::vector<uint8_t> expected = {
        0x11, 0x12,              // x, y
        0xFF, 0xFF, 0x01, 0x02,  // step_x, step_y
        0x03, 0x04,              // cycle
        0x21, 0x22, 0x23,        // param1..3
        0x05, 0x06, 0xFE, 0xFF,  // follower, leader
        0x31, 0x32,              // under
        0x41, 0x42, 0x43, 0x44,  // program (no meaning, carried)
        0xFF, 0xFF, 0x07, 0x08,  // program_pos, program_len
        1, 2, 3, 4, 5, 6, 7, 8,  // reserved
    };
    // The literal 33 pins the record size independently of actor_stored_size, which only sizes the
    // buffer in stored().
    ASSERT_EQ(expected.size(), 33u);
    EXPECT_EQ(stored(actor), expected);

    // Reading is checked by storing the result again, which covers every byte. The signed fields
    // are also read directly. The four program bytes come back out unchanged, yet they must not
    // make the actor appear to have a program.
    Actor back;
    deserialise_actor(expected.data(), back);
    EXPECT_EQ(stored(back), expected);
    EXPECT_EQ(back.leader, -2);
    EXPECT_EQ(back.step_x, -1);
    EXPECT_FALSE(back.program);
}

// Offsets 11 to 14 hold follower and leader, two bytes each, so both links are -1 in a blank actor
// and every other byte is zero.
TEST(ActorRecord, BlankActorHasOnlyTheChainLinksSet) {
    std::vector<uint8_t> expected(33, 0);
    expected[11] = expected[12] = expected[13] = expected[14] = 0xFF;
    EXPECT_EQ(stored(blank_actor), expected);
}

// The message is a length byte at 7 followed by room for 58 characters, 8 to 65, which is why
// entry_x sits at 66 however short the text is.
TEST(BoardSettingsRecord, FieldsSitAtTheirOffsets) {
    BoardSettings settings;
    settings.max_shots = 7;
    settings.is_dark = 1;
    settings.neighbours = {1, 2, 3, 4};
    settings.reenter_when_zapped = 2;  // any non-zero byte, kept as it is
    settings.message = "Hi";
    settings.entry_x = 30;
    settings.entry_y = 12;
    settings.time_limit = 300;
    // Sixteen different values show both the place and the order of the reserved bytes, which fill
    // offsets 70 to 85.
    for (int i = 0; i < 16; ++i) settings.reserved[i] = static_cast<uint8_t>(0xB0 + i);

    std::vector<uint8_t> bytes(board_settings_stored_size);
    serialise_board_settings(settings, bytes.data());
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[5], 4);
    EXPECT_EQ(bytes[6], 2);
    EXPECT_EQ(bytes[7], 2);  // message length
    EXPECT_EQ(bytes[8], 'H');
    EXPECT_EQ(bytes[9], 'i');
    EXPECT_EQ(bytes[66], 30);
    EXPECT_EQ(bytes[67], 12);
    // 300 is 0x012C, so the low byte 0x2C comes first and 0x01 follows.
    EXPECT_EQ(bytes[68], 300 & 0xFF);
    EXPECT_EQ(bytes[69], 300 >> 8);
    EXPECT_EQ(bytes[70], 0xB0);
    EXPECT_EQ(bytes[85], 0xBF);

    // Storing the loaded settings again and comparing all bytes also covers what the single checks
    // above pass over, such as the unused room of the message.
    BoardSettings back;
    deserialise_board_settings(bytes.data(), back);
    std::vector<uint8_t> again(board_settings_stored_size);
    serialise_board_settings(back, again.data());
    EXPECT_EQ(again, bytes);
}

// Keys and flags count from 1: key n is at 3 + n, and flag n starts at 46 + (n - 1) * 21, one
// length byte and 20 characters. Flag 10 therefore starts at 235 and ends at 255, right before
// board_time at 256.
TEST(WorldStateRecord, FieldsSitAtTheirOffsets) {
    WorldState state;
    state.ammo = 1;
    state.gems = 2;
    state.keys[1] = 1;
    state.keys[7] = 1;
    state.health = -5;
    state.current_board = 3;
    state.torches = 4;
    state.torch_ticks = 5;
    state.energizer_ticks = 6;
    state.reserved_21 = 0x7172;
    state.score = 32000;
    state.world_name = "TOWN";
    state.flags[1] = "DOOR";
    state.flags[10] = "LAST";
    state.board_time = 9;
    state.board_time_stamp = 1000;
    state.needs_reload = 1;
    state.reserved_261[0] = 0xEE;
    state.reserved_261[13] = 0xEF;

    std::vector<uint8_t> bytes(world_state_stored_size);
    serialise_world_state(state, bytes.data());
    EXPECT_EQ(get_int16(&bytes[0]), 1);
    EXPECT_EQ(get_int16(&bytes[2]), 2);
    EXPECT_EQ(bytes[4], 1);   // keys[1]
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[10], 1);  // keys[7]
    EXPECT_EQ(get_int16(&bytes[11]), -5);
    EXPECT_EQ(get_int16(&bytes[13]), 3);
    EXPECT_EQ(get_int16(&bytes[15]), 4);
    EXPECT_EQ(get_int16(&bytes[17]), 5);
    EXPECT_EQ(get_int16(&bytes[19]), 6);
    EXPECT_EQ(get_int16(&bytes[21]), 0x7172);
    EXPECT_EQ(get_int16(&bytes[23]), 32000);
    EXPECT_EQ(bytes[25], 4);
    EXPECT_EQ(bytes[26], 'T');
    EXPECT_EQ(bytes[46], 4);   // flags[1]
    EXPECT_EQ(bytes[47], 'D');
    EXPECT_EQ(bytes[46 + 9 * 21], 4);  // flags[10]
    EXPECT_EQ(bytes[47 + 9 * 21], 'L');
    EXPECT_EQ(get_int16(&bytes[256]), 9);
    EXPECT_EQ(get_int16(&bytes[258]), 1000);
    EXPECT_EQ(bytes[260], 1);
    EXPECT_EQ(bytes[261], 0xEE);
    EXPECT_EQ(bytes[274], 0xEF);

    WorldState back;
    deserialise_world_state(bytes.data(), back);
    std::vector<uint8_t> again(world_state_stored_size);
    serialise_world_state(back, again.data());
    EXPECT_EQ(again, bytes);
}

// A world must save back exactly as it was read, even where its strings are damaged. The length
// 255 is reported as 20 while in memory, but the stored byte has to return as 255, so size() is
// not the raw length byte.
TEST(WorldStateRecord, BytesBeyondAStringsLengthAreCarried) {
    std::vector<uint8_t> bytes(world_state_stored_size, 0);
    bytes[25] = 2;                    // world_name "AB"
    bytes[26] = 'A';
    bytes[27] = 'B';
    bytes[28] = 'Z';                  // garbage beyond the length
    bytes[46] = 255;                  // a damaged flag length
    WorldState state;
    deserialise_world_state(bytes.data(), state);
    EXPECT_EQ(state.world_name.view(), "AB");
    EXPECT_EQ(state.flags[1].size(), 20);  // clamped to the room it has
    std::vector<uint8_t> again(world_state_stored_size);
    serialise_world_state(state, again.data());
    EXPECT_EQ(again, bytes);
}

// One index serves both tables: 0 is north, 1 south, 2 west and 3 east. Rows grow downwards, so
// north is -1 in y.
TEST(Directions, NorthSouthWestEast) {
    EXPECT_EQ(direction_dx, (std::array<int16_t, 4>{0, 0, -1, 1}));
    EXPECT_EQ(direction_dy, (std::array<int16_t, 4>{-1, 1, 0, 0}));
}

}  // namespace
}  // namespace yeb
