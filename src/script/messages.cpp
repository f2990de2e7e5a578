#include "script/messages.h"

#include <algorithm>
#include <string>

#include "script/language.h"
#include "script/program_reader.h"
#include "world/data_model.h"

namespace yeb {

namespace {

std::string cut_to_word_length(std::string_view text) {
    return std::string(text.substr(0, std::min<size_t>(text.size(), max_word_length)));
}

// Whether the actor's first line is "@" and the name that read_word reads
// after it. The reader's state is kept as it was: looking at another program
// must not change what the sender's run has read last.
bool actor_has_name(int16_t actor, const std::string& name) {
    if (program_text_length(actor) == 0 || program_byte(actor, 0) != '@') return false;
    const uint8_t saved_char = current_char;
    const std::string saved_word = current_word;
    int16_t position = 1;
    read_word(actor, position);
    const bool named = current_word == name;
    current_char = saved_char;
    current_word = saved_word;
    return named;
}

}  // namespace

SplitMessage split_message(std::string_view message) {
    SplitMessage split;
    const size_t colon = message.find(':');
    if (colon == std::string_view::npos) {
        split.label = cut_to_word_length(message);
    } else {
        split.has_target = true;
        split.target = cut_to_word_length(message.substr(0, colon));
        split.label = cut_to_word_length(message.substr(colon + 1));
    }
    return split;
}

bool next_target(int16_t sender, int16_t& cursor, std::string_view target_text) {
    // Reading names below changes current_word, which the target may be.
    const std::string target(target_text);
    cursor += 1;
    if (target == target_all) return cursor <= board.actor_count;
    if (target == target_others) {
        if (cursor > board.actor_count) return false;
        if (cursor != sender) return true;
        cursor += 1;
        return cursor <= board.actor_count;
    }
    if (target == target_self) {
        if (sender > 0 && cursor <= sender) {
            cursor = sender;
            return true;
        }
        return false;
    }
    while (cursor <= board.actor_count) {
        if (actor_has_name(cursor, target)) return true;
        cursor += 1;
    }
    return false;
}

bool find_message_target(int16_t sender, std::string_view message, int16_t& cursor,
                         int16_t& position, std::string_view prefix) {
    const SplitMessage split = split_message(message);
    bool found = false;
    if (split.has_target) {
        found = next_target(sender, cursor, split.target);
    } else if (cursor < sender) {
        cursor = sender;
        found = true;
    }
    const std::string search = std::string(prefix) + split.label;
    while (found) {
        if (split.label == restart_label) {
            position = 0;
            return true;
        }
        position = find_in_program(cursor, search);
        if (position >= 0) return true;
        if (!split.has_target) return false;
        // An actor without the label is passed over.
        found = next_target(sender, cursor, split.target);
    }
    return false;
}

bool send_message(int16_t sender, std::string_view message_text) {
    const std::string message(message_text);
    const bool from_outside = sender < 0;
    if (from_outside) sender = static_cast<int16_t>(-static_cast<int>(sender));
    int16_t cursor = 0;
    int16_t position = 0;
    bool moved_sender = false;
    while (find_message_target(sender, message, cursor, position, live_label_prefix)) {
        Actor& receiver = board.actors[static_cast<size_t>(cursor)];
        if (receiver.param2 == 0 || (cursor == sender && !from_outside)) {
            receiver.program_pos = position;
            if (cursor == sender) moved_sender = true;
        }
    }
    return moved_sender;
}

void zap_label(int16_t actor, std::string_view message_text) {
    const std::string message(message_text);
    // RESTART names the start of a program, not a label line: nothing to
    // switch off there.
    if (split_message(message).label == restart_label) return;
    int16_t cursor = 0;
    int16_t position = 0;
    while (find_message_target(actor, message, cursor, position, live_label_prefix)) {
        set_program_byte(cursor, position + 1, '\'');
    }
}

void restore_label(int16_t actor, std::string_view message_text) {
    const std::string message(message_text);
    const SplitMessage split = split_message(message);
    if (split.label == restart_label) return;
    // Further occurrences are switched on only where the zapped line holds
    // the label and nothing else.
    const std::string whole_line = std::string(zapped_label_prefix) + split.label + "\r";
    int16_t cursor = 0;
    int16_t position = 0;
    while (find_message_target(actor, message, cursor, position, zapped_label_prefix)) {
        set_program_byte(cursor, position + 1, ':');
        for (int16_t again = find_in_program(cursor, whole_line); again >= 0;
             again = find_in_program(cursor, whole_line)) {
            if (!set_program_byte(cursor, again + 1, ':')) break;
        }
    }
}

}  // namespace yeb
