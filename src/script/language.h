// The words of the object language in one place: the command words, the
// directions and their modifiers, the conditions, the counters of #GIVE and
// #TAKE, the message targets and the messages the game sends by itself. The
// interpreter dispatches on these tables, and the world checker reads
// programs with them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace yeb {

template <typename Meaning>
struct LanguageWord {
    std::string_view word;  // upper-case, as read_word reads it
    Meaning meaning;
};

// The entry of table for word, or nullptr.
template <typename Meaning, size_t N>
constexpr const LanguageWord<Meaning>* find_language_word(
    const std::array<LanguageWord<Meaning>, N>& table, std::string_view word) {
    for (const LanguageWord<Meaning>& entry : table) {
        if (entry.word == word) return &entry;
    }
    return nullptr;
}

// --- Commands: the word after "#" ------------------------------------------------

enum class Command : uint8_t {
    go, try_step, walk, set, clear, if_condition, shoot, throw_star, give, take, end,
    end_game, idle, restart, zap, restore, lock, unlock, send, become, put, change, play,
    cycle, character, die, bind,
};

// Any other word after "#" is a message: a label of the program's own, or
// target:label.
inline constexpr std::array<LanguageWord<Command>, 27> command_words{{
    {"GO", Command::go},           {"TRY", Command::try_step},   {"WALK", Command::walk},
    {"SET", Command::set},         {"CLEAR", Command::clear},    {"IF", Command::if_condition},
    {"SHOOT", Command::shoot},     {"THROWSTAR", Command::throw_star},
    {"GIVE", Command::give},       {"TAKE", Command::take},      {"END", Command::end},
    {"ENDGAME", Command::end_game}, {"IDLE", Command::idle},     {"RESTART", Command::restart},
    {"ZAP", Command::zap},         {"RESTORE", Command::restore}, {"LOCK", Command::lock},
    {"UNLOCK", Command::unlock},   {"SEND", Command::send},      {"BECOME", Command::become},
    {"PUT", Command::put},         {"CHANGE", Command::change},  {"PLAY", Command::play},
    {"CYCLE", Command::cycle},     {"CHAR", Command::character}, {"DIE", Command::die},
    {"BIND", Command::bind},
}};

// The command words by their first letter, so that a word is compared only
// with the commands of its own letter.
struct CommandIndex {
    std::array<uint8_t, 27> start{};  // where the words of letter A + i begin in entry
    std::array<uint8_t, command_words.size()> entry{};  // indices into command_words
};

constexpr CommandIndex make_command_index() {
    CommandIndex index{};
    size_t filled = 0;
    for (int letter = 0; letter < 26; ++letter) {
        index.start[static_cast<size_t>(letter)] = static_cast<uint8_t>(filled);
        for (size_t i = 0; i < command_words.size(); ++i) {
            if (command_words[i].word[0] == 'A' + letter) index.entry[filled++] = static_cast<uint8_t>(i);
        }
    }
    index.start[26] = static_cast<uint8_t>(filled);
    return index;
}

inline constexpr CommandIndex command_index = make_command_index();
static_assert(command_index.start[26] == command_words.size(), "every command word begins with A..Z");

// The command word's entry, or nullptr for any other word (a message).
constexpr const LanguageWord<Command>* command_named(std::string_view word) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z') return nullptr;
    const auto letter = static_cast<size_t>(word[0] - 'A');
    for (size_t i = command_index.start[letter]; i < command_index.start[letter + 1]; ++i) {
        const LanguageWord<Command>& entry = command_words[command_index.entry[i]];
        if (entry.word.size() != word.size()) continue;
        size_t same = 0;
        while (same < word.size() && entry.word[same] == word[same]) ++same;
        if (same == word.size()) return &entry;
    }
    return nullptr;
}

// Read before a command word on the rest of a line, and passed over.
inline constexpr std::string_view then_word = "THEN";

// --- Directions ------------------------------------------------------------------

enum class Direction : uint8_t {
    north, south, east, west, idle, seek, flow, random, random_north_south, random_north_east,
};

inline constexpr std::array<LanguageWord<Direction>, 15> direction_words{{
    {"N", Direction::north},   {"NORTH", Direction::north}, {"S", Direction::south},
    {"SOUTH", Direction::south}, {"E", Direction::east},    {"EAST", Direction::east},
    {"W", Direction::west},    {"WEST", Direction::west},   {"I", Direction::idle},
    {"IDLE", Direction::idle}, {"SEEK", Direction::seek},   {"FLOW", Direction::flow},
    {"RND", Direction::random}, {"RNDNS", Direction::random_north_south},
    {"RNDNE", Direction::random_north_east},
}};

// Words that turn the direction after them; they nest.
enum class Modifier : uint8_t { clockwise, counter_clockwise, random_perpendicular, opposite };

inline constexpr std::array<LanguageWord<Modifier>, 4> modifier_words{{
    {"CW", Modifier::clockwise},
    {"CCW", Modifier::counter_clockwise},
    {"RNDP", Modifier::random_perpendicular},
    {"OPP", Modifier::opposite},
}};

// --- Conditions of #IF -------------------------------------------------------------

enum class Condition : uint8_t { negation, aligned, contact, blocked, energized, any };

// Any other word is a world flag, set or not.
inline constexpr std::array<LanguageWord<Condition>, 6> condition_words{{
    {"NOT", Condition::negation},
    {"ALLIGNED", Condition::aligned},  // only this spelling: ALIGNED is a flag
    {"CONTACT", Condition::contact},
    {"BLOCKED", Condition::blocked},
    {"ENERGIZED", Condition::energized},
    {"ANY", Condition::any},
}};

// --- Counters of #GIVE and #TAKE ------------------------------------------------------

enum class Counter : uint8_t { health, ammo, gems, torches, score, time };

inline constexpr std::array<LanguageWord<Counter>, 6> counter_words{{
    {"HEALTH", Counter::health},
    {"AMMO", Counter::ammo},
    {"GEMS", Counter::gems},
    {"TORCHES", Counter::torches},
    {"SCORE", Counter::score},
    {"TIME", Counter::time},
}};

// --- Messages ----------------------------------------------------------------------------

inline constexpr std::string_view target_all = "ALL";
inline constexpr std::string_view target_others = "OTHERS";
inline constexpr std::string_view target_self = "SELF";
// The label part that means the start of the program; never searched for.
inline constexpr std::string_view restart_label = "RESTART";

// What the game sends by itself: to an object the player touches, whose walk
// is blocked, that a bullet or a bomb hits; and to all when the player takes
// an energizer.
inline constexpr std::string_view touch_message = "TOUCH";
inline constexpr std::string_view thud_message = "THUD";
inline constexpr std::string_view shot_message = "SHOT";
inline constexpr std::string_view bombed_message = "BOMBED";
inline constexpr std::string_view energize_message = "ALL:ENERGIZE";

// --- Flags the game itself reads ------------------------------------------------------

inline constexpr std::string_view debug_flag = "DEBUG";    // the debug commands' mode
inline constexpr std::string_view hidden_flag = "HIDDEN";  // the world is not opened for editing

}  // namespace yeb
