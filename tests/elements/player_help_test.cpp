// The player's help key during play.
#include <gtest/gtest.h>

#include <string>

#include "elements/player.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/sidebar.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

class PlayerHelpTest : public testing::FolderTest {};

TEST_F(PlayerHelpTest, HShowsTheGameHelpOverTheBoardAndPutsItBack) {
    write_file("GAME.HLP", "$Playing\r\nWalk with the arrow keys.\r\n");
    play_as_kind = kind_player;
    draw_sidebar();
    const Screen before = screen;
    std::string title, heading;
    // tick_player does not return until the help window closes, so the window can only be read
    // from this hook. It copies the text once, when the W of the first text line has appeared.
    backend.on_time = [&](int64_t) {
        if (title.empty() && glyph_at(9, 14) == 'W') {
            // An 11-character title centred in 50 columns starts at 5 + 19 = 24. The heading is
            // placed by 8 characters, the length of "$Playing" with its marker.
            title = text_at(5 + (50 - 11) / 2, 4, 11);
            heading = text_at(5 + (50 - 8) / 2, 13, 7);
        }
    };
    // All three keys are queued ahead: read_input takes the h, and the window uses up the other
    // two.
    backend.type_key('h');
    backend.type_key(key_down);
    backend.type_key(key_enter);
    read_input();
    tick_player(0);
    // The hook refers to local variables, so it is removed before they go away.
    backend.on_time = nullptr;

    EXPECT_EQ(title, "Playing YEB");
    EXPECT_EQ(heading, "Playing");
    EXPECT_TRUE(key_queue.empty());
    EXPECT_TRUE(screen.cells == before.cells);
    EXPECT_EQ(board.actors[0].x, 30);  // the Down in the window moved no one
    EXPECT_EQ(board.actors[0].y, 12);
}

}  // namespace
}  // namespace yeb
