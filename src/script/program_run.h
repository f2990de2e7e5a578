// The state of one run of a program, shared by the statement loop
// (interpreter.cpp) and the commands (commands.cpp). Internal to script/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/language.h"
#include "script/program_reader.h"
#include "text/text_window.h"
#include "world/data_model.h"

namespace yeb {

class ProgramRun {
  public:
    ProgramRun(int16_t actor, int16_t& position, std::string_view default_title);

    // Runs the turn, the first pass having run commands_run commands before
    // it started at the position; the actor's final index, or -1 when it has
    // gone.
    int16_t run(int commands_run);

  private:
    // What a command leaves for the rest of its line.
    enum class Then { done, run_rest_of_line };

    Actor& self() { return board.actors[static_cast<size_t>(actor_)]; }
    int16_t& position() { return *position_; }

    // Identity of the running actor, to find it again when the list closes up.
    void remember_self();
    // The actor has gone: nothing of its is read any more.
    void forget_self();
    // After anything that may remove actors: follows the actor to its new
    // index; false (and gone_ set) when it is no longer on the board.
    bool relocate();

    // The reader's direction, the error report and the condition, each
    // followed by relocate(): an error flashes its message, which can close
    // up the actor list.
    bool direction(int16_t& dx, int16_t& dy);
    void error(std::string_view message);
    bool condition();

    bool pass();  // one pass; true when a chosen link starts another
    void statement();
    [[gnu::noinline]] void statement_read_now();
    void run_statement(const StatementMemo& memo);
    [[gnu::noinline]] void text_line();
    // The memo's word becomes the word last read.
    void take_word(const StatementMemo& memo);
    void movement(const StatementMemo& memo);
    void command_line(const StatementMemo& memo);
    // A command word and its entry in command_words (nullptr for a message).
    Then command(std::string_view word, const LanguageWord<Command>* entry);
    // skip_line for the statement: within the line its memo was read in, the
    // end of the line comes from the memo.
    void skip_rest_of_line();
    Then give_or_take(bool take);
    void put();
    void change();
    void bind();
    void become_now();
    bool show_text();  // true when a chosen link moved this program

    // One step towards (dx, dy): pushes what blocks it when asked, then moves
    // if the cell is free. A (0, 0) step never moves.
    bool step(int16_t dx, int16_t dy, bool push);

    int16_t actor_;
    int16_t* position_;
    bool position_is_own_ = false;
    // The window's title: the caller's until the first window of the turn
    // takes the object's name (made only then, as most turns show nothing).
    std::string_view default_title_;
    std::string title_;
    bool title_made_ = false;
    // The text lines gathered by this pass, in the window that shows them:
    // made at the first line, as most turns show nothing.
    std::optional<TextWindow> window_;
    TextWindow& window();
    int gathered_lines() const { return window_ ? window_->line_count : 0; }

    bool turn_ends_ = false;
    bool retry_ = false;
    bool become_ = false;
    bool end_of_text_ = false;
    bool skip_rest_ = true;
    bool gone_ = false;
    Tile become_tile_{};
    int command_count_ = 0;
    int16_t statement_start_ = 0;

    uint8_t self_x_ = 0;
    uint8_t self_y_ = 0;
    const ProgramText* self_program_ = nullptr;
    // board.actor_changes when the actor was last found where it is.
    uint32_t found_at_changes_ = 0;
    // The running actor's text, as remember_self() found it. Only its own
    // #BIND gives the actor another text, and remember_self() follows that.
    ProgramView text_;
    // The line of the running statement as its memo found it (a memo itself
    // is not held across a command): skip_line from within [body, end]
    // arrives after end. Forgotten where the text may change (#ZAP,
    // #RESTORE, another text after #BIND).
    struct Line {
        bool known = false;
        int16_t body = 0;
        int16_t end = 0;
    };
    Line line_;
};

}  // namespace yeb
