// Messages between objects: a label name, optionally preceded by a target and
// a colon. Delivering one moves the program position of every actor it
// reaches to that label. Targets are ALL, OTHERS, SELF or an object's name
// (its program's first line "@name"); without a target the message goes to
// the sender alone. The label RESTART means the start of the program.
//
// A sender is an actor index; element handlers that send on an actor's behalf
// pass the index negated, which makes the message come from outside, so the
// actor's lock (param2 = 1) refuses it. The player (actor 0) is never a
// target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yeb {

// The text put before a label when searching for it: a live label line and a
// label line switched off by #ZAP.
inline constexpr std::string_view live_label_prefix = "\r:";
inline constexpr std::string_view zapped_label_prefix = "\r'";

// A message taken apart: the target before the first ":" and the label after
// it (each cut to 20 characters), or the label alone.
struct SplitMessage {
    bool has_target = false;
    std::string target;
    std::string label;
};
SplitMessage split_message(std::string_view message);

// Advances cursor (start at 0) to the next actor that target names.
bool next_target(int16_t sender, int16_t& cursor, std::string_view target);
// The next actor the message reaches (cursor, start at 0) and the position
// of its label (the carriage return before it, or 0 for RESTART), searching
// for prefix followed by the label.
bool find_message_target(int16_t sender, std::string_view message, int16_t& cursor,
                         int16_t& position, std::string_view prefix);
// Delivers the message; true when the sender's own program position moved.
bool send_message(int16_t sender, std::string_view message);

// #ZAP and #RESTORE: switch a label off ("'" in place of ":") in one
// occurrence per target, and switch zapped labels back on.
void zap_label(int16_t actor, std::string_view message);
void restore_label(int16_t actor, std::string_view message);

}  // namespace yeb
