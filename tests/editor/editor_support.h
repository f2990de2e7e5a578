// Support for the editor's tests: a world of two boards with the editor's
// state fresh, and keys released one by one as the editor's clock runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "editor/board_editor.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "sim/play_support.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb::testing {

struct Key {
    uint8_t code = 0;
    bool shift = false;
};

class EditorTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        timeline = std::make_unique<Timeline>(backend);
        // The title board and board 1, "Work", the current one.
        ASSERT_TRUE(pack_board());
        world.last_board = 1;
        world_state.current_board = 1;
        new_board();
        board.title = "Work";
        ASSERT_TRUE(pack_board());
        unpack_board(1);
    }
    void TearDown() override {
        timeline.reset();
        FolderTest::TearDown();
    }

    // Prepares the editor's state and table as a run of the editor does,
    // for tests that call its operations directly.
    static void start_editing() {
        init_element_table_for_editing();
        editor_state = EditorState{};
    }

    // Keys are released one every step_hundredths, in the order given, so
    // that each one comes with its own shift state and any window has
    // finished opening or closing before the next one.
    void press(std::vector<Key> keys) {
        for (const Key& key : keys) {
            timeline->key_at(next_key_time, key.code, key.shift);
            next_key_time += step_hundredths;
        }
    }
    void press_text(std::string_view text) {
        for (const char c : text) press({{static_cast<uint8_t>(c)}});
    }
    // An action at the moment the next key would come; keys pressed later
    // come after it.
    void then(std::function<void()> action) {
        timeline->at(next_key_time, std::move(action));
        next_key_time += step_hundredths;
    }
    // Moves the cursor from its start (30, 12) to (x, y).
    void move_cursor_to(int x, int y) {
        for (int i = 30; i < x; ++i) press({{key_right}});
        for (int i = x; i < 30; ++i) press({{key_left}});
        for (int i = 12; i < y; ++i) press({{key_down}});
        for (int i = y; i < 12; ++i) press({{key_up}});
    }

    static constexpr int64_t step_hundredths = 50;

    std::unique_ptr<Timeline> timeline;
    int64_t next_key_time = step_hundredths;
};

}  // namespace yeb::testing
