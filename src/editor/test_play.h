// Playing the board being edited straight from the editor. The play runs on
// the world as it is in the editor, and when it ends (Escape, or the end of
// the game) everything it changed is put back: the world and its state, the
// high scores, the one-time hints, the random generator, the element table's
// editor form and the editor's screen. Nothing of a test play is kept: its
// high score is not offered, a game cannot be saved in it, and Escape ends it
// without a question.
#pragma once

namespace yeb {

enum class TestPlayStart {
    at_cursor,  // the player is put where the editor's cursor stands
    at_player,  // the player starts where it stands on the board
};

// Plays the current board from the editor until the play ends, then puts the
// editor back as it was.
void play_from_editor(TestPlayStart start);

bool test_play_running();

// Ends a test play at once, putting everything back, for a program that must
// end in the middle of one: what the editor holds is then its own world.
void end_test_play();

}  // namespace yeb
