#include "script/messages.h"

#include <algorithm>
#include <string>

#include "script/language.h"
#include "script/program_reader.h"
#include "world/data_model.h"

namespace yeb {

namespace {

std::string_view cut_to_word_length(std::string_view text) {
    return text.substr(0, std::min<size_t>(text.size(), max_word_length));
}

// The parts of a message as views into it, each cut to 20 characters: the
// target before the first ":" (true when there is one) and the label.
bool split_parts(std::string_view message, std::string_view& target, std::string_view& label) {
    size_t colon = 0;
    while (colon < message.size() && message[colon] != ':') ++colon;
    if (colon == message.size()) {
        target = {};
        label = cut_to_word_length(message);
        return false;
    }
    target = cut_to_word_length(message.substr(0, colon));
    label = cut_to_word_length(message.substr(colon + 1));
    return true;
}

// Whether the actor's first line is "@" and the name that read_word reads
// after it. The reader's state is kept as it was: looking at another program
// must not change what the sender's run has read last.
bool actor_has_name(int16_t actor, std::string_view name) {
    if (program_text_length(actor) == 0 || program_byte(actor, 0) != '@') return false;
    const uint8_t saved_char = current_char;
    const Word saved_word = current_word;
    int16_t position = 1;
    read_word(actor, position);
    const bool named = current_word == name;
    current_char = saved_char;
    current_word = saved_word;
    return named;
}

enum class TargetKind { all, others, self, name };

// A target, told apart once rather than at every actor it is asked about. The
// name is a copy: it may come from current_word, which reading the names of
// other objects changes.
struct Target {
    TargetKind kind = TargetKind::name;
    std::string name;

    explicit Target(std::string_view text) {
        if (same_word(text, target_all)) {
            kind = TargetKind::all;
        } else if (same_word(text, target_others)) {
            kind = TargetKind::others;
        } else if (same_word(text, target_self)) {
            kind = TargetKind::self;
        } else {
            name = text;
        }
    }
};

bool next_of(int16_t sender, int16_t& cursor, const Target& target) {
    cursor += 1;
    switch (target.kind) {
        case TargetKind::all:
            return cursor <= board.actor_count;
        case TargetKind::others:
            if (cursor > board.actor_count) return false;
            if (cursor != sender) return true;
            cursor += 1;
            return cursor <= board.actor_count;
        case TargetKind::self:
            if (sender > 0 && cursor <= sender) {
                cursor = sender;
                return true;
            }
            return false;
        case TargetKind::name:
            break;
    }
    while (cursor <= board.actor_count) {
        if (actor_has_name(cursor, target.name)) return true;
        cursor += 1;
    }
    return false;
}

// A message taken apart once for all its receivers: the target part (when it
// has one) and the label, each cut to 20 characters, and the text searched
// for in the receivers' programs (the prefix and the label), kept in a
// buffer of its own: the message itself may be current_word, which reading
// the names of other objects changes.
struct Message {
    bool has_target = false;
    Target target{std::string_view{}};
    bool restart = false;

    Message(std::string_view message, std::string_view prefix) {
        std::string_view target_part;
        std::string_view label;
        has_target = split_parts(message, target_part, label);
        if (has_target) target = Target(target_part);
        restart = same_word(label, restart_label);
        if (prefix.size() + label.size() > sizeof short_search_) {
            long_search_.assign(prefix);
            long_search_.append(label);
            search_ = long_search_;
        } else {
            size_t size = 0;
            for (const char c : prefix) short_search_[size++] = c;
            for (const char c : label) short_search_[size++] = c;
            search_ = std::string_view(short_search_, prefix.size() + label.size());
        }
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    std::string_view search() const { return search_; }

  private:
    char short_search_[32];
    std::string long_search_;
    std::string_view search_;
};

// The next receiver of the message and the position of its label.
bool find_receiver(int16_t sender, const Message& message, int16_t& cursor, int16_t& position) {
    bool found = false;
    if (message.has_target) {
        found = next_of(sender, cursor, message.target);
    } else if (cursor < sender) {
        cursor = sender;
        found = true;
    }
    while (found) {
        if (message.restart) {
            position = 0;
            return true;
        }
        position = find_in_program(cursor, message.search());
        if (position >= 0) return true;
        if (!message.has_target) return false;
        // An actor without the label is passed over.
        found = next_of(sender, cursor, message.target);
    }
    return false;
}

}  // namespace

SplitMessage split_message(std::string_view message) {
    std::string_view target;
    std::string_view label;
    SplitMessage split;
    split.has_target = split_parts(message, target, label);
    split.target = target;
    split.label = label;
    return split;
}

bool next_target(int16_t sender, int16_t& cursor, std::string_view target) {
    return next_of(sender, cursor, Target(target));
}

bool find_message_target(int16_t sender, std::string_view message, int16_t& cursor,
                         int16_t& position, std::string_view prefix) {
    return find_receiver(sender, Message(message, prefix), cursor, position);
}

bool send_message(int16_t sender, std::string_view message_text) {
    const bool from_outside = sender < 0;
    if (from_outside) sender = static_cast<int16_t>(-static_cast<int>(sender));
    const Message message(message_text, live_label_prefix);
    int16_t cursor = 0;
    int16_t position = 0;
    bool moved_sender = false;
    while (find_receiver(sender, message, cursor, position)) {
        Actor& receiver = board.actors[static_cast<size_t>(cursor)];
        if (receiver.param2 == 0 || (cursor == sender && !from_outside)) {
            receiver.program_pos = position;
            if (cursor == sender) moved_sender = true;
        }
    }
    return moved_sender;
}

void zap_label(int16_t actor, std::string_view message_text) {
    const Message message(message_text, live_label_prefix);
    // RESTART names the start of a program, not a label line: nothing to
    // switch off there.
    if (message.restart) return;
    int16_t cursor = 0;
    int16_t position = 0;
    while (find_receiver(actor, message, cursor, position)) {
        set_program_byte(cursor, position + 1, '\'');
    }
}

void restore_label(int16_t actor, std::string_view message_text) {
    const Message message(message_text, zapped_label_prefix);
    if (message.restart) return;
    // Further occurrences are switched on only where the zapped line holds
    // the label and nothing else.
    const std::string whole_line = std::string(message.search()) + "\r";
    int16_t cursor = 0;
    int16_t position = 0;
    while (find_receiver(actor, message, cursor, position)) {
        set_program_byte(cursor, position + 1, ':');
        for (int16_t again = find_in_program(cursor, whole_line); again >= 0;
             again = find_in_program(cursor, whole_line)) {
            if (!set_program_byte(cursor, again + 1, ':')) break;
        }
    }
}

}  // namespace yeb
