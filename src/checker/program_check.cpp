/*
 * Checks object programs without running them, in two stages. A scanner first goes through one
 * program's lines, gathering its name, its references to labels and objects, its flags, the faults
 * visible in the text alone, and a graph of which line can follow which within the same turn. The
 * second stage weighs that summary against those of the other programs on the board: whether
 * references arrive, which labels nothing uses, and where the graph has a cycle. Summaries only
 * view the program bytes, so those bytes must outlive them, and the programs to be compared must
 * be summarised first.
 */
#include "checker/program_check.h"

#include <algorithm>
#include <functional>
#include <set>

#include "script/language.h"
#include "script/messages.h"
#include "script/program_reader.h"

namespace yeb {

namespace {

// Marks a line the loop search has not visited; visit numbers start at 0, so the two cannot be
// confused.
constexpr int no_line = -1;

// Changes ASCII letters only; other bytes stay as they are.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Where the label line's carriage return stands, as a message finds it.
int16_t label_position(std::span<const uint8_t> text, std::string_view prefix, std::string_view label) {
    // The prefix chooses between live labels and those switched off. A negative result means there
    // is none, and one more than a found position is where the label line starts.
    return find_in_text(text, std::string(prefix) + std::string(label));
}

// Reads one program's lines the way the interpreter would run them, noting
// what each line refers to and where a run can go next.
class Scanner {
  public:
    // The summary's text must be set before this, as the scanner takes its view of it here. Even
    // an empty text gets one line, so the line tables are never empty.
    explicit Scanner(ProgramSummary& summary) : summary_(summary), text_(summary.text) {
        summary_.line_starts.push_back(0);
        for (size_t i = 0; i < text_.size(); ++i) {
            // A carriage return that ends the text starts no further line: "@a\r:b\r" has starts 0
            // and 3 only. Each start after the first therefore points at a byte that exists.
            if (text_[i] == '\r' && i + 1 < text_.size()) summary_.line_starts.push_back(static_cast<int>(i + 1));
        }
        summary_.next_lines.resize(summary_.line_starts.size());
        // Only a text that opens with "@" has a name. Otherwise the name stays empty, and
        // comparisons with a target have to rule that out.
        if (!text_.empty() && text_[0] == '@') {
            TextReader reader{text_, 1};
            summary_.name = reader.read_word();
        }
    }

    void run() {
        // Lines are scanned in order whether or not a run can reach them, each with a fresh
        // reader, so a broken line does not disturb the next.
        for (line_ = 0; line_ < static_cast<int>(summary_.line_starts.size()); ++line_) {
            TextReader reader{text_, static_cast<int16_t>(summary_.line_starts[static_cast<size_t>(line_)])};
            line_statement(reader);
        }
    }

  private:
    // --- Where a run goes

    void go_on() { go_to(line_ + 1); }
    // Adds an edge from the line being scanned, once per destination. A destination past the last
    // line is dropped: going on from the end means the program stops. Edges stand only for steps
    // within one turn, so a statement that ends the turn must add none, or the loop search would
    // report loops that do pause.
    void go_to(int line) {
        if (line >= 0 && line < static_cast<int>(summary_.next_lines.size())) {
            auto& next = summary_.next_lines[static_cast<size_t>(line_)];
            if (std::find(next.begin(), next.end(), line) == next.end()) next.push_back(line);
        }
    }

    int line_of_position(int position) const {
        const auto& starts = summary_.line_starts;
        return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
    }

    // --- Findings

    void finding(Severity severity, int column, std::string message) {
        // Lines are counted from 0 inside the scanner and from 1 in what it reports.
        summary_.findings.push_back({severity, line_ + 1, column, std::move(message)});
    }
    // Holds only for positions on the line being scanned; its first character is column 1.
    int column_of(int position) const { return position - summary_.line_starts[static_cast<size_t>(line_)] + 1; }
    // The column of the word a read at the reader's position would find.
    int word_column(const TextReader& reader) const {
        // Looks past the spaces without moving the reader, so it has to be called before the word
        // is read.
        int position = reader.position;
        while (position < static_cast<int>(text_.size()) && text_[static_cast<size_t>(position)] == ' ') ++position;
        return column_of(position);
    }

    // --- Lines and statements

    void line_statement(TextReader& reader) {
        const int start = reader.position;
        if (start < static_cast<int>(text_.size()) && text_[static_cast<size_t>(start)] == ':' && line_ == 0) {
            finding(Severity::warning, 1, "a label on the first line is never reached: messages find labels after a line end");
        }
        // The link is only noted here. The statement below still treats the line as text, so the
        // run goes on to the next one.
        if (start < static_cast<int>(text_.size()) && text_[static_cast<size_t>(start)] == '!') link(start);
        statement(reader);
    }

    // Handles one statement by its first character. It is also entered from the middle of a line,
    // when a command line meets something that is not a word, so it must not assume the reader
    // stands at a line start.
    void statement(TextReader& reader) {
        reader.read_char();
        switch (reader.last_char) {
            case ':':   // a label line, passed over
            case '\'':  // a comment or a label switched off
            case '@':
            case carriage_return:
                go_on();
                break;
            case '/':
            case '?': {
                // A movement always ends the turn.
                const int column = word_column(reader);
                // Called for its finding alone: with or without a valid direction, no edge is
                // added.
                direction(reader, reader.read_word(), column);
                break;
            }
            case '#':
                command_line(reader);
                break;
            case 0:
                break;  // the end of the text: the program stops
            default:
                go_on();  // a line of text to show
                break;
        }
    }

    void link(int start) {
        // "!label;text": choosing the link sends the label as written.
        int end = start + 1;
        // For "!door;Open it" the label is "door"; without a semicolon it runs to the end of the
        // line.
        while (end < static_cast<int>(text_.size()) && text_[static_cast<size_t>(end)] != ';' &&
               text_[static_cast<size_t>(end)] != '\r') {
            ++end;
        }
        std::string label(text_.begin() + start + 1, text_.begin() + end);
        label = label.substr(0, std::min<size_t>(label.size(), max_word_length));
        if (label.empty() || label[0] == '-') return;  // a help text, not a message
        // The column is 2 because the link mark itself takes up column 1.
        summary_.references.push_back({ProgramSummary::Reference::Kind::link, label, line_ + 1, 2});
    }

    void command_line(TextReader& reader) {
        // One line can hold several commands. In "#if blocked n #send turn" the condition lets the
        // rest of the line run, so reading continues there instead of on the next line.
        for (;;) {
            int column = word_column(reader);
            std::string word = reader.read_word();
            // A joining word before the command is skipped, and the column is taken again so that
            // findings point at the command itself.
            if (word == then_word) {
                column = word_column(reader);
                word = reader.read_word();
            }
            if (word.empty()) {
                // The character after "#" is read as the next statement; at
                // the very end of the text the run ends.
                if (reader.last_char != 0) statement(reader);
                return;
            }
            const LanguageWord<Command>* command = find_language_word(command_words, word);
            if (command == nullptr) {
                // A word that is no command is taken as a message to a label of that name, which
                // is how a program jumps.
                message(ProgramSummary::Reference::Kind::jump, word, column);
                return;
            }
            if (!command_arguments(reader, command->meaning, word)) return;
        }
    }

    // Reads a command's arguments and notes where the run goes; true when
    // the rest of the line runs as another command.
    bool command_arguments(TextReader& reader, Command command, const std::string& word) {
        using Kind = ProgramSummary::Reference::Kind;
        switch (command) {
            case Command::go:
            case Command::shoot:
            case Command::throw_star:
                read_direction(reader);
                return false;  // the turn ends
            case Command::try_step:
                // Moved: the turn ends; blocked: the rest of the line runs.
                return read_direction(reader);
            // Walking does not end the turn, so the next line follows at once. A broken direction
            // stops the program and adds no edge.
            case Command::walk:
                if (read_direction(reader)) go_on();
                return false;
            case Command::set:
            case Command::clear: {
                const int column = word_column(reader);
                const std::string flag = reader.read_word();
                // Only setting is recorded; clearing a flag adds nothing to the list.
                if (command == Command::set) summary_.flags_set.push_back({flag, line_ + 1, column});
                go_on();
                return false;
            }
            // Both outcomes count: the edge to the next line stands for a condition that fails,
            // and the rest of the line is read for one that holds.
            case Command::if_condition:
                if (!condition(reader)) return false;
                go_on();  // the condition does not hold: the next line
                return true;
            case Command::give:
            case Command::take: {
                const int column = word_column(reader);
                const std::string counter = reader.read_word();
                // Added before the counter is checked, so the next line counts as reachable even
                // when the counter is unknown.
                go_on();
                if (find_language_word(counter_words, counter) == nullptr) {
                    finding(Severity::error, column,
                            "#" + word + " " + counter + ": unknown counter (health, ammo, gems, torches, score or time)");
                    return false;
                }
                // The amount is read only to move past it to whatever follows on the line.
                reader.read_number();
                return true;  // a change the counter cannot take runs the rest of the line
            }
            case Command::end:
            case Command::die:
                return false;
            // These keep the turn, so the next line follows; the rest of their own line is not
            // scanned.
            case Command::end_game:
            case Command::lock:
            case Command::unlock:
            case Command::play:
                go_on();
                return false;
            case Command::idle:
                return false;
            case Command::restart:
                // An edge back to the first line, which closes a loop if nothing on the way ends
                // the turn.
                go_to(0);
                return false;
            case Command::zap:
            case Command::restore:
            case Command::send:
            case Command::bind: {
                const int column = word_column(reader);
                const std::string target = reader.read_word();
                if (command == Command::send) {
                    // Sending may also move the sender itself, so it shares the path of the bare
                    // "#word".
                    message(Kind::message, target, column);
                    return false;
                }
                summary_.references.push_back({command == Command::zap       ? Kind::zap
                                               : command == Command::restore ? Kind::restore
                                                                             : Kind::bind,
                                               target, line_ + 1, column});
                if (command != Command::bind) go_on();  // a bound program starts afresh
                return false;
            }
            case Command::become:
                // Read for its findings only. No edge is added, as no line of this program
                // follows.
                read_kind(reader, "#BECOME");
                return false;
            case Command::put:
                // The kind is not looked at when the direction is broken, so such a line yields
                // one finding, not two.
                if (read_direction(reader) && read_kind(reader, "#PUT")) go_on();
                return false;
            case Command::change: {
                // Both kinds are read before either result is tested, so a line with two bad kinds
                // gets two findings.
                const bool from = read_kind(reader, "#CHANGE");
                const bool to = read_kind(reader, "#CHANGE");
                if (from && to) go_on();
                return false;
            }
            case Command::cycle:
            case Command::character:
                reader.read_number();
                go_on();
                return false;
        }
        return false;
    }

    // A message sent by the program: it goes on at the label when the
    // message reaches the program's own label. A bare #word that reaches no
    // label of its own is an error, which stops the program.
    void message(ProgramSummary::Reference::Kind kind, const std::string& word, int column) {
        const bool bare = kind == ProgramSummary::Reference::Kind::jump;
        summary_.references.push_back({kind, word, line_ + 1, column});
        const SplitMessage split = split_message(word);
        // Without a target the message goes to the sender. A target of all others leaves the
        // sender out and so is not among these cases.
        const bool reaches_self = !split.has_target || split.target == target_self || split.target == target_all ||
                                  (!summary_.name.empty() && split.target == summary_.name);
        // Restarting needs no label line; it leads straight to the first line.
        if (reaches_self && split.label == restart_label) {
            go_to(0);
            return;
        }
        // Only live labels count here, since one switched off cannot be jumped to. The position is
        // that of the carriage return, hence the one added below to land on the label's own line.
        const int16_t position = reaches_self ? label_position(text_, live_label_prefix, split.label) : -1;
        if (position >= 0) {
            go_to(line_of_position(position + 1));
        } else if (!bare || split.has_target) {
            // A sent message, or one addressed to a target, lets the program carry on even when it
            // does not come back to the sender.
            go_on();
        }
    }

    bool read_direction(TextReader& reader) {
        // The column is taken first because reading the word moves the reader.
        const int column = word_column(reader);
        return direction(reader, reader.read_word(), column);
    }

    bool direction(TextReader& reader, std::string word, int column) {
        // Modifiers may be stacked before the direction. The column moves along with them, so a
        // finding points at the word that failed and not at the first modifier.
        while (find_language_word(modifier_words, word) != nullptr) {
            column = word_column(reader);
            word = reader.read_word();
        }
        if (find_language_word(direction_words, word) != nullptr) return true;
        finding(Severity::error, column,
                word.empty() ? std::string("expected a direction") : "unknown direction " + word);
        return false;
    }

    bool read_kind(TextReader& reader, std::string_view command) {
        int column = word_column(reader);
        std::string word = reader.read_word();
        // A colour may come before the kind; zero means the word is not a colour and is tried as
        // the kind itself.
        if (colour_named(word) != 0) {
            column = word_column(reader);
            word = reader.read_word();
        }
        const int kind = word.empty() ? -1 : kind_named(word);
        if (kind < 0) {
            finding(Severity::error, column,
                    std::string(command) + (word.empty() ? ": expected a kind" : ": unknown kind " + word));
            return false;
        }
        if (kind == kind_passage) summary_.places_passages = true;
        return true;
    }

    // The condition after #IF; false when it is broken, which stops the
    // program.
    bool condition(TextReader& reader) {
        int column = word_column(reader);
        std::string word = reader.read_word();
        // Looks the word up anew at each call, so it follows the changes the loop below makes to
        // it.
        const auto meaning = [&word]() { return find_language_word(condition_words, word); };
        // Negations may be repeated. Their number does not matter here, because both outcomes of a
        // condition are followed anyway.
        while (meaning() != nullptr && meaning()->meaning == Condition::negation) {
            column = word_column(reader);
            word = reader.read_word();
        }
        if (meaning() == nullptr) {
            if (word.empty()) {
                finding(Severity::error, column, "#IF: expected a condition or a flag");
                return false;
            }
            // A word that is not a known condition is taken as a flag, so a misspelt condition is
            // recorded here and not reported as an error.
            summary_.flags_tested.push_back({word, line_ + 1, column});
            return true;
        }
        switch (meaning()->meaning) {
            case Condition::blocked: return read_direction(reader);
            case Condition::any: return read_kind(reader, "#IF ANY");
            default: return true;
        }
    }

    ProgramSummary& summary_;
    std::span<const uint8_t> text_;
    // The line being scanned, counted from 0. Edges, findings and columns are all taken relative
    // to it, so it must be set before a statement is read.
    int line_ = 0;
};

// --- The board around the program ---------------------------------------------------

struct BoardPrograms {
    // Both members refer to the caller's data and must not outlive it. The program itself must not
    // be among the others, or a message would reach it twice.
    const ProgramSummary& self;
    const std::vector<const ProgramSummary*>& others;

    // The programs a message from sender with this target reaches, as
    // next_target finds them (every target scan passes over the player).
    std::vector<const ProgramSummary*> targets(const ProgramSummary& sender, const SplitMessage& split) const {
        std::vector<const ProgramSummary*> all = {&self};
        all.insert(all.end(), others.begin(), others.end());
        std::vector<const ProgramSummary*> found;
        // A message without a target stays with its sender, so this result is never empty.
        if (!split.has_target) return {&sender};
        for (const ProgramSummary* program : all) {
            // Compared by address, so two objects with the same text or name remain distinct.
            const bool is_sender = program == &sender;
            // A name reaches each program that bears it, the sender included; nameless programs
            // are never matched by name.
            if (split.target == target_all || (split.target == target_others && !is_sender) ||
                (split.target == target_self && is_sender) ||
                (!program->name.empty() && program->name == split.target)) {
                found.push_back(program);
            }
        }
        return found;
    }

    // Whether a #RESTORE somewhere on the board can switch this label back on.
    bool restored(std::string_view label) const {
        // The target of the #RESTORE is not considered, only its label, and letter case is
        // ignored. One such line anywhere on the board is enough to keep a label that is switched
        // off from being reported as missing.
        const auto restores = [label](const ProgramSummary& program) {
            return std::any_of(program.references.begin(), program.references.end(), [&](const auto& reference) {
                return reference.kind == ProgramSummary::Reference::Kind::restore &&
                       upper(split_message(reference.word).label) == upper(std::string(label));
            });
        };
        return restores(self) || std::any_of(others.begin(), others.end(), [&](auto* p) { return restores(*p); });
    }
};

std::string reference_name(const ProgramSummary::Reference& reference) {
    using Kind = ProgramSummary::Reference::Kind;
    switch (reference.kind) {
        case Kind::jump: return "#" + reference.word;
        case Kind::message: return "#SEND " + reference.word;
        case Kind::link: return "the link !" + reference.word;
        case Kind::zap: return "#ZAP " + reference.word;
        case Kind::restore: return "#RESTORE " + reference.word;
        case Kind::bind: return "#BIND " + reference.word;
    }
    return reference.word;
}

// Adds at most one error for a reference. It first asks whether the target exists, then whether at
// least one program reached has the label.
void check_reference(const BoardPrograms& board, const ProgramSummary::Reference& reference,
                     std::vector<ProgramFinding>& findings) {
    using Kind = ProgramSummary::Reference::Kind;
    const bool bare = reference.kind == Kind::jump;
    const auto report = [&](std::string message) {
        findings.push_back({Severity::error, reference.line, reference.column, std::move(message)});
    };
    const std::string what = reference_name(reference);
    if (reference.kind == Kind::bind) {
        // The word after #BIND names an object and not a label, so the whole of it is used as the
        // target.
        const SplitMessage as_target{true, reference.word, ""};
        if (board.targets(board.self, as_target).empty()) {
            report(what + ": no object named " + reference.word + " on this board");
        }
        return;
    }
    const SplitMessage split = split_message(reference.word);
    const std::vector<const ProgramSummary*> targets = board.targets(board.self, split);
    if (split.has_target && targets.empty()) {
        std::string message = what + ": no object named " + split.target + " on this board";
        // Links keep their label as typed, so "!door:open" looks for an object called "door" and
        // misses one named "DOOR". The hint is added only when capitals would make a difference.
        if (reference.kind == Kind::link && upper(split.target) != split.target) {
            message += " (a link's target must be written in capitals)";
        }
        report(message);
        return;
    }
    // Restarting works without a label line, so there is nothing to look for.
    if (split.label == restart_label) return;
    const bool switching = reference.kind == Kind::zap || reference.kind == Kind::restore;
    // One receiver with the label is enough; the others may lack it. A label switched off counts
    // when the reference itself switches labels, or when some program on the board can restore it.
    const bool found = std::any_of(targets.begin(), targets.end(), [&](const ProgramSummary* program) {
        if (label_position(program->text, live_label_prefix, split.label) >= 0) return true;
        const bool zapped = label_position(program->text, zapped_label_prefix, split.label) >= 0;
        return zapped && (switching || board.restored(split.label));
    });
    if (found) return;
    // A bare word may be a misspelt command as well as a missing label, so the message names both.
    if (bare && !split.has_target) {
        report("unknown command #" + reference.word + ": no command has this name and the program has no label :" +
               split.label);
    } else if (!split.has_target || split.target == target_self) {
        report(what + ": the program has no label :" + split.label);
    } else if (split.target == target_all || split.target == target_others) {
        report(what + ": no object on this board has the label :" + split.label);
    } else {
        report(what + ": the object " + split.target + " has no label :" + split.label);
    }
}

// Collects the labels that a message can arrive at, then notes the remaining ones. Each is
// identified by the position of the carriage return in front of it, which keeps repeated labels of
// one name apart.
void note_unused_labels(const BoardPrograms& board, std::vector<ProgramFinding>& findings) {
    using Kind = ProgramSummary::Reference::Kind;
    const ProgramSummary& self = board.self;
    // The carriage returns before the label lines that something reaches.
    std::set<int> reached;
    const auto reach = [&](std::string_view label, bool every_occurrence) {
        const std::string search = std::string(live_label_prefix) + std::string(label);
        for (int from = 0;;) {
            // The search covers only the rest of the text, so its result is relative to the
            // starting point. With labels at 10 and 40, the second search starts at 11 and returns
            // 29, and 11 + 29 gives 40 again.
            const int16_t found = find_in_text(self.text.subspan(static_cast<size_t>(from)), search);
            if (found < 0) return;
            reached.insert(from + found);
            // A label switched off by #ZAP lets the next one of its name be found.
            if (!every_occurrence) return;
            from += found + 1;
        }
    };
    // These messages need no sender among the programs, so their labels count as used from the
    // start.
    for (const std::string_view built_in : {touch_message, thud_message, shot_message, bombed_message, energize_message}) {
        reach(split_message(built_in).label, false);
    }
    std::vector<const ProgramSummary*> senders = {&self};
    senders.insert(senders.end(), board.others.begin(), board.others.end());
    for (const ProgramSummary* sender : senders) {
        for (const auto& reference : sender->references) {
            // Binding names an object, and restoring only switches a label on; neither sends
            // anything to it.
            if (reference.kind == Kind::bind || reference.kind == Kind::restore) continue;
            const SplitMessage split = split_message(reference.word);
            const auto targets = board.targets(*sender, split);
            if (std::find(targets.begin(), targets.end(), &self) != targets.end()) {
                // A message finds only the first live label of its name. With a #ZAP the later
                // ones can take their turn, so they all count as reached.
                reach(split.label, reference.kind == Kind::zap);
            }
        }
    }
    // Starts at the second line, because a label on the first has no carriage return before it and
    // already gets its own warning from the scanner.
    for (size_t line = 1; line < self.line_starts.size(); ++line) {
        const int start = self.line_starts[line];
        if (self.text[static_cast<size_t>(start)] != ':' || reached.count(start - 1) != 0) continue;
        TextReader reader{self.text, static_cast<int16_t>(start + 1)};
        findings.push_back({Severity::note, static_cast<int>(line) + 1, 1,
                            "nothing sends :" + reader.read_word() + " (the label is never used)"});
    }
}

// Lines a run can go round without ever ending its turn.
void warn_of_endless_loops(const ProgramSummary& program, std::vector<ProgramFinding>& findings) {
    // The edges join lines that run within one turn, so a cycle among them is a loop that can go
    // on without giving up the turn. Each group of lines that can reach one another is found once
    // and gets one warning.
    const auto& next = program.next_lines;
    const int count = static_cast<int>(next.size());
    // The first table numbers lines in the order they are visited; the second holds the lowest
    // number known to be reachable through lines still on the stack.
    std::vector<int> index(static_cast<size_t>(count), no_line), low(static_cast<size_t>(count), 0);
    std::vector<bool> on_stack(static_cast<size_t>(count), false);
    std::vector<int> stack;
    int counter = 0;
    // Tarjan's strongly connected components, iteratively.
    for (int root = 0; root < count; ++root) {
        if (index[static_cast<size_t>(root)] != no_line) continue;
        // Each entry is a line and the next of its edges to follow. Keeping them here in place of
        // recursion means that a long program cannot exhaust the call stack.
        std::vector<std::pair<int, size_t>> work = {{root, 0}};
        while (!work.empty()) {
            auto& [node, edge] = work.back();
            const auto n = static_cast<size_t>(node);
            if (edge == 0 && index[n] == no_line) {
                index[n] = low[n] = counter++;
                stack.push_back(node);
                on_stack[n] = true;
            }
            if (edge < next[n].size()) {
                const int to = next[n][edge++];
                const auto t = static_cast<size_t>(to);
                if (index[t] == no_line) {
                    // Growing the vector can leave the two references taken above dangling, so
                    // they must not be used after this; the loop starts over and takes new ones.
                    work.push_back({to, 0});
                } else if (on_stack[t]) {
                    // Only lines still on the stack count; one already taken off belongs to a
                    // finished group that cannot lead back here.
                    low[n] = std::min(low[n], index[t]);
                }
                continue;
            }
            // The line reaches nothing visited before it, so it heads a group: itself and what
            // lies above it on the stack.
            if (low[n] == index[n]) {
                std::vector<int> component;
                int member = 0;
                do {
                    member = stack.back();
                    stack.pop_back();
                    on_stack[static_cast<size_t>(member)] = false;
                    component.push_back(member);
                } while (member != node);
                std::sort(component.begin(), component.end());
                // A group of one is a loop only if the line leads to itself, as a lone #restart on
                // the first line does.
                const bool loops = component.size() > 1 ||
                                   std::find(next[n].begin(), next[n].end(), node) != next[n].end();
                if (loops) {
                    // Reported on the line that jumps back to the loop's first line.
                    const int first = component.front();
                    int from = component.back();
                    for (const int member_line : component) {
                        const auto& targets = next[static_cast<size_t>(member_line)];
                        if (std::find(targets.begin(), targets.end(), first) != targets.end() && member_line >= first) {
                            from = member_line;
                        }
                    }
                    findings.push_back({Severity::warning, from + 1, 1,
                                        "the program can go round a loop from here back to line " +
                                            std::to_string(first + 1) +
                                            " without ever ending its turn; a move or #idle in it lets the others act"});
                }
            }
            // Copied before the entry is removed, because the name used so far refers into it.
            const int finished = node;
            work.pop_back();
            if (!work.empty()) {
                const auto parent = static_cast<size_t>(work.back().first);
                // Hands the result up to the line that led here, as a recursive call would on its
                // return. After a finished group this changes nothing, since that group's number
                // is higher than the parent's.
                low[parent] = std::min(low[parent], low[static_cast<size_t>(finished)]);
            }
        }
    }
}

}  // namespace

// The summary keeps a view of the text, not a copy, so the bytes must stay in place for as long as
// the summary is used.
ProgramSummary summarise_program(std::span<const uint8_t> text) {
    ProgramSummary summary;
    summary.text = text;
    Scanner scanner(summary);
    scanner.run();
    return summary;
}

// Leaves the summaries unchanged, so a caller can summarise each program of a board once and use
// the same summaries again while checking the others.
std::vector<ProgramFinding> check_summarised_program(const ProgramSummary& program,
                                                     const std::vector<const ProgramSummary*>& others) {
    std::vector<ProgramFinding> findings = program.findings;
    const BoardPrograms board{program, others};
    for (const auto& reference : program.references) check_reference(board, reference, findings);
    note_unused_labels(board, findings);
    warn_of_endless_loops(program, findings);
    // Stable, so findings at the same line and column keep the order in which they were made:
    // scan, references, unused labels, loops.
    std::stable_sort(findings.begin(), findings.end(), [](const ProgramFinding& a, const ProgramFinding& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return findings;
}

std::vector<ProgramFinding> check_program(std::span<const uint8_t> text, const ProgramContext& context) {
    const ProgramSummary program = summarise_program(text);
    std::vector<ProgramSummary> others;
    others.reserve(context.others.size());
    for (const auto other : context.others) others.push_back(summarise_program(other));
    std::vector<const ProgramSummary*> pointers;
    // The addresses are taken only once the vector is complete, since adding to it could move its
    // elements.
    for (const ProgramSummary& other : others) pointers.push_back(&other);
    return check_summarised_program(program, pointers);
}

}  // namespace yeb
