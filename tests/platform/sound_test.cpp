/*
 * Plays note strings on a simulated clock and checks the speaker frequencies that the backend
 * records. A note string holds pairs of bytes, a note and its length in ticks; parse_music makes
 * such strings from text, queue_sound takes them by priority, and the periodic tick plays them.
 * SoundTest starts and stops the sound system around each test and steps the clock tick by tick.
 * The last part checks interval_elapsed and how the engine chooses between counting ticks and
 * reading the time of day.
 */
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "platform/random.h"
#include "shell/startup.h"
#include "test_support.h"

namespace yeb {
namespace {

using platform::SpeakerEvent;

// Builds a note string from bytes.
NoteString notes(std::initializer_list<int> bytes) {
    // Built byte by byte because notes may contain 0, which would end a C string, and values above
    // 127, which need the cast.
    NoteString result;
    for (int byte : bytes) result.push_back(static_cast<char>(byte));
    return result;
}

// Tick k of the headless clock falls at k * 65536 / 1193182 seconds.
int64_t tick_time_us(int64_t tick) {
    // Multiplies before dividing to keep the microseconds: tick 1 falls at 54925, so there are
    // about 18.2 ticks a second.
    return tick * 65536 * 1'000'000 / 1'193'182;
}

// The speaker's frequency at time t according to the recorded events.
int frequency_at(const std::vector<SpeakerEvent>& events, int64_t time_us) {
    // Relies on events being in time order: the last one at or before the moment wins, and before
    // the first the speaker is silent.
    int frequency = 0;
    for (const SpeakerEvent& event : events) {
        if (event.time_us <= time_us) frequency = event.frequency_hz;
    }
    return frequency;
}

class SoundTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        init_sound();
        // Drops whatever starting up recorded, so that tests can compare the complete event list.
        backend.clear_speaker_events();
    }
    void TearDown() override {
        // The sound system is shut down while the base fixture still stands, the reverse of the
        // order in SetUp.
        restore_timer_interrupt();
        stop_sound();
        EngineTest::TearDown();
    }

    // Runs the clock up to the next periodic tick and returns its number.
    int64_t run_tick() {
        // Looks for the first tick strictly after now. Standing exactly on tick 3, it moves on to
        // tick 4, so repeated calls never stay in place.
        int64_t tick = 1;
        while (tick_time_us(tick) <= backend.now_us()) ++tick;
        backend.advance_us(tick_time_us(tick) - backend.now_us());
        return tick;
    }
    // The speaker's frequency after each of the next count ticks.
    std::vector<int> tones(int count) {
        std::vector<int> heard;
        for (int i = 0; i < count; ++i) {
            run_tick();
            heard.push_back(backend.speaker_frequency());
        }
        return heard;
    }
};

// --- The queue ---------------------------------------------------------------

struct Request {
    int after_tick;  // queued once this many ticks have passed
    int16_t priority;
    NoteString notes;
};

// The length of tones also sets how many ticks the case runs. Each list ends in 0, as the sound
// must be over by then.
struct QueueCase {
    const char* name;
    std::vector<Request> requests;
    std::vector<int> tones;  // speaker frequency after ticks 1, 2, ...
};

void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

// In "equal priority replaces", 0x30 sounds at tick 1, the second request arrives during that
// tick, and its 0x40 is heard at tick 2 for one tick: 256, 512, 0. Priority -1 marks music, which
// is appended to what is playing and then shuts out effects. Music that still waits behind an
// effect does not: a new effect removes both.
class QueueTest : public SoundTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueTest, PlaysWhatThePrioritiesAllow) {
    const QueueCase& c = GetParam();
    std::vector<int> heard;
    for (int tick = 0; tick < static_cast<int>(c.tones.size()); ++tick) {
        // Requests are queued before the tick runs, so one with after_tick 0 is already heard at
        // tick 1.
        for (const Request& request : c.requests) {
            if (request.after_tick == tick) queue_sound(request.priority, request.notes);
        }
        run_tick();
        heard.push_back(backend.speaker_frequency());
    }
    EXPECT_EQ(heard, c.tones);
    EXPECT_FALSE(sound_playing);
}

// 0x30 is 256 Hz, 0x40 512 Hz, 0x50 1024 Hz.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueTest,
    ::testing::Values(
        QueueCase{"lower priority is ignored",
                  {{0, 5, notes({0x30, 3})}, {1, 3, notes({0x40, 3})}},
                  {256, 256, 256, 0}},
        QueueCase{"equal priority replaces at the next tick",
                  {{0, 5, notes({0x30, 3})}, {1, 5, notes({0x40, 1})}},
                  {256, 512, 0, 0}},
        QueueCase{"higher priority replaces at the next tick",
                  {{0, 5, notes({0x30, 3})}, {1, 7, notes({0x40, 1})}},
                  {256, 512, 0, 0}},
        QueueCase{"any priority once the sound has ended",
                  {{0, 5, notes({0x30, 1})}, {2, 1, notes({0x40, 1})}},
                  {256, 0, 512, 0}},
        QueueCase{"music is appended after an effect",
                  {{0, 2, notes({0x30, 2})}, {0, -1, notes({0x40, 1})}},
                  {256, 256, 512, 0}},
        QueueCase{"music is appended after music",
                  {{0, -1, notes({0x40, 2})}, {1, -1, notes({0x30, 1})}},
                  {512, 512, 256, 0}},
        QueueCase{"effects are ignored during music",
                  {{0, -1, notes({0x40, 3})}, {1, 10, notes({0x30, 1})}},
                  {512, 512, 512, 0}},
        QueueCase{"an effect cuts off the music appended to an effect",
                  {{0, 2, notes({0x30, 2})}, {0, -1, notes({0x40, 1})}, {1, 2, notes({0x50, 1})}},
                  {256, 1024, 0, 0}},
        QueueCase{
            "an odd last byte is never played", {{0, 1, notes({0x30, 1, 0x40})}}, {256, 0, 0}},
        QueueCase{"an empty string silences at the next tick",
                  {{0, 1, notes({0x30, 3})}, {1, 1, ""}},
                  {256, 0, 0}},
        QueueCase{"flat C, sharp B and unused drum bytes are rests",
                  {{0, 1, notes({0x2F, 1, 0x3C, 1, 0xFA, 1, 0xFF, 1, 0x30, 1})}},
                  {0, 0, 0, 0, 256, 0}},
        QueueCase{"rests and durations",
                  {{0, 1, notes({0x30, 2, 0x00, 1, 0x40, 1})}},
                  {256, 256, 0, 512, 0}}));

// The length of the second piece of music, and whether it still fits behind the first.
struct AppendCase {
    size_t music_length;
    bool appended;
};

void PrintTo(const AppendCase& c, std::ostream* os) {
    *os << c.music_length << " bytes";
}

class AppendLimitTest : public SoundTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendLimitTest, MusicThatWouldFillTheQueueIsDroppedButThePlayedPartIsDiscarded) {
    // 125 notes of one tick each, alternating 512 Hz and 256 Hz.
    NoteString first;
    // Odd notes are 512 Hz and even ones 256 Hz. That is 250 bytes; after ten ticks 20 are used up
    // and the tenth note, 256 Hz, is sounding.
    for (int i = 1; i <= 125; ++i) first += notes({i % 2 == 1 ? 0x40 : 0x30, 1});
    queue_sound(music_priority, first);
    for (int i = 0; i < 10; ++i) run_tick();
    const uint16_t sounding = backend.speaker_frequency();
    ASSERT_EQ(sounding, 256);

    // 230 bytes are still to play.
    queue_sound(music_priority, NoteString(GetParam().music_length, '\x30'));
    // The played bytes are removed even when the new music is dropped. Positions count from 1, so
    // the next note to play, the eleventh, now stands at the front.
    EXPECT_EQ(queue_index, 1);
    EXPECT_EQ(note_queue.size(), 230 + (GetParam().appended ? GetParam().music_length : 0));
    EXPECT_EQ(note_queue.substr(0, 2), notes({0x40, 1}));
    EXPECT_EQ(backend.speaker_frequency(), sounding);  // the current note plays on
    run_tick();
    EXPECT_EQ(backend.speaker_frequency(), 512);
}

// The total must stay below 255: 230 + 24 = 254 is appended, while 230 + 25 = 255 is not.
INSTANTIATE_TEST_SUITE_P(Cases, AppendLimitTest,
                         ::testing::Values(AppendCase{24, true}, AppendCase{25, false},
                                           AppendCase{200, false}));

TEST_F(SoundTest, DurationZeroLasts256Ticks) {
    // A third of the shortest length rounds down to 0, and the player counts that as a full 256
    // ticks.
    queue_sound(2, parse_music("T3C"));
    int64_t first = 0;
    int64_t last = 0;
    for (int i = 0; i < 257; ++i) {
        last = run_tick();
        if (i == 0) first = last;
    }
    // Exactly two events: the note is switched on once and off 256 ticks later, with nothing in
    // between.
    const std::vector<SpeakerEvent> expected = {{tick_time_us(first), 256},
                                                {tick_time_us(first + 256), 0}};
    EXPECT_EQ(backend.speaker_events(), expected);
    EXPECT_EQ(last, first + 256);
    EXPECT_FALSE(sound_playing);
}

TEST_F(SoundTest, DisabledOrBlockedSoundIsNotHeard) {
    sound_enabled = false;
    queue_sound(3, notes({0x30, 5}));
    EXPECT_TRUE(sound_playing);  // discarded only at the next tick
    EXPECT_EQ(tones(2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(sound_playing);

    sound_enabled = true;
    queue_sound(3, notes({0x30, 5}));
    EXPECT_EQ(tones(1), (std::vector<int>{256}));
    sound_enabled = false;  // silences what plays at the next tick
    EXPECT_EQ(tones(1), (std::vector<int>{0}));
    EXPECT_FALSE(sound_playing);

    sound_enabled = true;
    // Blocking works earlier than disabling: the request is refused when it is queued, so
    // sound_playing stays false without a tick.
    sound_blocked = true;
    queue_sound(10, notes({0x30, 5}));
    EXPECT_FALSE(sound_playing);
    EXPECT_EQ(tones(1), (std::vector<int>{0}));
}

// --- Music text --------------------------------------------------------------

struct MusicCase {
    const char* text;
    NoteString expected;
};

void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Needs no engine fixture, since parsing turns text into bytes without a speaker or clock.
class ParseMusicTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(ParseMusicTest, MakesNoteBytes) {
    EXPECT_EQ(parse_music(GetParam().text), GetParam().expected);
}

// The high digit of a note is its octave, the low one its semitone. A dot multiplies the length by
// 3/2 and a 3 divides it by three, both rounding down: W is 32, so W3 gives 10, and six dots give
// 48, 72, 108, 162, 243, 364, kept as 364 - 256 = 108. Octave and length hold until changed,
// letters may be of either case, and characters such as ? or a comma add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMusicTest,
    ::testing::Values(MusicCase{"", ""}, MusicCase{"C", notes({0x30, 1})},
                      MusicCase{"++++C", notes({0x60, 1})},  // the octave stops at 6
                      MusicCase{"----C", notes({0x10, 1})},  // and at 1
                      MusicCase{"Q.C", notes({0x30, 12})}, MusicCase{"W3C", notes({0x30, 10})},
                      MusicCase{"T3C", notes({0x30, 0})},
                      MusicCase{"W......C", notes({0x30, 108})},  // 364: the low 8 bits
                      MusicCase{"C!B#", notes({0x2F, 1, 0x3C, 1})},
                      MusicCase{"----C!", notes({0x0F, 1})},
                      MusicCase{"s a# h b! x", notes({0x3A, 2, 0x3A, 16, 0, 16})},
                      MusicCase{"I0129", notes({0xF0, 4, 0xF1, 4, 0xF2, 4, 0xF9, 4})},
                      MusicCase{"Z? C,\tQ", notes({0x30, 1})},
                      MusicCase{"c-c+d-d+e-e+f-f+g-g",
                                notes({0x30, 1, 0x20, 1, 0x32, 1, 0x22, 1, 0x34, 1,
                                       0x24, 1, 0x35, 1, 0x25, 1, 0x37, 1, 0x27, 1})}));

TEST(ParseMusic, IsCutTo255Bytes) {
    // 200 notes would need 400 bytes. The cut at 255 is odd, so the last note loses its length
    // byte and will not be played.
    const NoteString result = parse_music(std::string(200, 'C'));
    ASSERT_EQ(result.size(), 255u);
    EXPECT_EQ(result.substr(250), notes({0x30, 1, 0x30, 1, 0x30}));
}

TEST_F(SoundTest, NoteFrequencies) {
    // Each octave doubles the frequency, from 64 Hz for 0x10, and fractions are dropped. Low
    // digits from 12 up are no semitones and give 0, which is why a flat C (0x2F) or a sharp B
    // (0x3C) is a rest. C of octave 10 would be 32768, which becomes -32768 in 16 bits.
    const struct {
        int note;
        int hz;
    } cases[] = {{0x10, 64},  {0x30, 256},  {0x31, 271},  {0x39, 430},    {0x2B, 241},
                 {0x40, 512}, {0x60, 2048}, {0x6B, 3866}, {0x00, 0},      {0x0F, 0},
                 {0x2F, 0},   {0x3C, 0},    {0xEF, 0},    {0xA0, -32768}, {0xB1, 3896}};
    // Octaves 10 and above wrap in 16 bits.
    for (const auto& c : cases) EXPECT_EQ(note_frequency[c.note], c.hz) << c.note;
}

TEST_F(SoundTest, TheScrollTuneAlternatesOctavesThreeAndTwo) {
    queue_sound(2, parse_music("c-c+d-d+e-e+f-f+g-g"));
    const int frequencies[] = {256, 128, 287, 143, 322, 161, 341, 170, 383, 191};
    std::vector<SpeakerEvent> expected;
    int64_t first = 0;
    // Eleven ticks for ten notes: the first tick just switches on, the last just switches off, and
    // the nine between do both, which makes 20 events.
    for (int i = 0; i <= 10; ++i) {
        const int64_t tick = run_tick();
        if (i == 0) first = tick;
        // Each note switches the speaker off and on again at its tick.
        if (i > 0) expected.push_back({tick_time_us(first + i), 0});
        if (i < 10)
            expected.push_back({tick_time_us(first + i), static_cast<uint16_t>(frequencies[i])});
    }
    EXPECT_EQ(backend.speaker_events(), expected);
    EXPECT_FALSE(sound_playing);
}

// --- Drums -------------------------------------------------------------------

struct DrumCase {
    int drum;
    // Frequencies in Hz, one for each millisecond from the start of the drum.
    std::vector<int> sweep;
};

void PrintTo(const DrumCase& c, std::ostream* os) {
    *os << "drum " << c.drum;
}

class DrumFixture : public SoundTest {
  protected:
    // Plays the drum as a note and reads back the frequency of each 1 ms step.
    std::vector<int> play(int drum, int steps) {
        // Must come before the drum is queued, as the checks below take every recorded event to
        // belong to this drum.
        backend.clear_speaker_events();
        queue_sound(1, notes({first_drum_note + drum, 1}));
        // The whole sweep is on record once this tick has run. It lasts at most 14 ms here, well
        // inside the tick of about 55 ms.
        const int64_t start = tick_time_us(run_tick());
        std::vector<int> sweep;
        for (int i = 0; i < steps; ++i) {
            // Reads in the middle of each millisecond, away from the edges where the frequency
            // changes.
            sweep.push_back(frequency_at(backend.speaker_events(), start + 1000 * i + 500));
        }
        // Silence after the sweep, to the end of the note.
        EXPECT_EQ(frequency_at(backend.speaker_events(), start + 1000 * steps), 0);
        // A silent drum may record nothing, and back() must not be called on an empty list.
        if (!backend.speaker_events().empty()) {
            EXPECT_EQ(backend.speaker_events().back().time_us, start + 1000 * steps);
        }
        // Ends the one-tick note, so the next drum starts from silence.
        run_tick();
        return sweep;
    }
};

class DrumTest : public DrumFixture, public ::testing::WithParamInterface<DrumCase> {};

TEST_P(DrumTest, SweepsInMillisecondSteps) {
    const std::vector<int>& expected = GetParam().sweep;
    // The expected list also gives the number of steps, so drum 0 is checked for a single
    // millisecond.
    EXPECT_EQ(play(GetParam().drum, static_cast<int>(expected.size())), expected);
}

// Drum 1 climbs by 100 Hz a step and drum 7 falls by 12. Drum 2 repeats a pattern of four steps,
// drum 6 one of six, and drum 3 is silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrumTest,
    ::testing::Values(
        DrumCase{0, {3200}},
        DrumCase{
            1,
            {1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400}},
        DrumCase{
            2,
            {4800, 4800, 8000, 1600, 4800, 4800, 8000, 1600, 4800, 4800, 8000, 1600, 4800, 4800}},
        DrumCase{3, std::vector<int>(14, 0)},
        DrumCase{
            6, {2200, 1760, 1760, 1320, 2640, 880, 2200, 1760, 1760, 1320, 2640, 880, 2200, 1760}},
        DrumCase{7, {688, 676, 664, 652, 640, 628, 616, 604, 592, 580, 568, 556, 544, 532}}));

TEST_F(DrumFixture, RandomDrumsPlayTheSameSweepEachTime) {
    struct Range {
        int low;
        int high;
    };
    // Limits for each step, both included. Drum 5 has a fixed 1600 on odd steps. Drum 8 spreads as
    // it goes, from 1181 to 1220 at step 1 to between 921 and 1480 at step 14.
    const auto range = [](int drum, int i) {  // i counts from 1
        switch (drum) {
            case 4:
                return Range{500, 5499};
            case 5:
                return i % 2 == 1 ? Range{1600, 1600} : Range{800, 2399};
            case 8:
                return Range{1201 - 20 * i, 1200 + 20 * i};
            default:
                return Range{220, 659};
        }
    };
    for (int drum : {4, 5, 8, 9}) {
        const std::vector<int> sweep = play(drum, 14);
        std::set<int> distinct(sweep.begin(), sweep.end());
        // More than two, because the fixed 1600 of drum 5 and a single other value would already
        // make two.
        EXPECT_GT(distinct.size(), 2u) << drum;
        for (int i = 1; i <= 14; ++i) {
            EXPECT_GE(sweep[i - 1], range(drum, i).low) << drum << " step " << i;
            EXPECT_LE(sweep[i - 1], range(drum, i).high) << drum << " step " << i;
        }
        // A new seed must change nothing: the random steps are drawn before playing and kept, not
        // drawn again for each beat.
        seed_random(999);
        EXPECT_EQ(play(drum, 14), sweep) << drum;
    }
}

// --- The clock ---------------------------------------------------------------

TEST_F(SoundTest, TimerTickClockCountsSixHundredthsATickAndWraps) {
    // No calibration samples remain to be taken, so the clock in use cannot change during the
    // test.
    calibration_countdown = 0;
    for (int i = 0; i < 3; ++i) run_tick();
    EXPECT_EQ(timer_ticks, 3);
    int16_t stamp = 1234;
    EXPECT_TRUE(interval_elapsed(stamp, -1));  // a negative period always passes
    // Three ticks of 6 hundredths make 18. When the period has passed, the stamp is set to the
    // present time.
    EXPECT_EQ(stamp, 18);
    EXPECT_TRUE(interval_elapsed(stamp, -7));
    EXPECT_FALSE(interval_elapsed(stamp, 1));

    // 65535 * 6 = 393210, which is 6 short of a multiple of 65536.
    timer_ticks = 65535;
    EXPECT_TRUE(interval_elapsed(stamp, -1));
    EXPECT_EQ(stamp, -6);  // 65535 * 6 in 16 bits
    run_tick();
    EXPECT_EQ(timer_ticks, 0);
    // The count has wrapped to 0, and 0 - (-6) = 6 hundredths have passed: too few for 7, enough
    // for 6. A refusal leaves the stamp alone, so the waiting time goes on adding up.
    EXPECT_FALSE(interval_elapsed(stamp, 7));
    EXPECT_EQ(stamp, -6);
    EXPECT_TRUE(interval_elapsed(stamp, 6));
    EXPECT_EQ(stamp, 0);
}

TEST_F(SoundTest, TimeOfDayClockWrapsEachMinute) {
    calibration_countdown = 0;
    use_dos_clock = true;
    // Moves to 59.95 seconds into the minute, which reads as 5995 hundredths.
    backend.advance_us(59'950'000 - backend.now_us());
    int16_t stamp = -3;
    EXPECT_TRUE(interval_elapsed(stamp, -1));
    EXPECT_EQ(stamp, 5995);
    backend.advance_us(100'000);
    // The clock now reads 5, and 5 - 5995 + 6000 = 10 hundredths have passed across the minute.
    EXPECT_FALSE(interval_elapsed(stamp, 11));
    EXPECT_TRUE(interval_elapsed(stamp, 10));
    EXPECT_EQ(stamp, 5);
}

// Records the tick of each calibration sample (the readings of the time of
// day while the timer-tick clock is in use).
class ClockReadingBackend : public platform::HeadlessBackend {
  public:
    platform::TimeOfDay time_of_day() override {
        // Once the time of day is the clock in use, readings are ordinary timekeeping and no
        // longer count as samples.
        if (!use_dos_clock) ticks_at_reads.push_back(timer_ticks);
        platform::TimeOfDay time = HeadlessBackend::time_of_day();
        // Imitates a machine whose clock never shows hundredths.
        if (freeze_hundredths) time.hundredths = 0;
        return time;
    }
    bool freeze_hundredths = false;
    std::vector<int> ticks_at_reads;
};

enum class Clock { advancing, no_hundredths, timer_switch };

struct CalibrationCase {
    Clock clock;
    // The number of samples expected before the choice is made.
    size_t reads;
    bool uses_dos_clock;
};

void PrintTo(const CalibrationCase& c, std::ostream* os) {
    // Indexed by the value of Clock, so the order must match the enum.
    constexpr const char* names[] = {"advancing hundredths", "no hundredths", "switch /T"};
    *os << names[static_cast<int>(c.clock)];
}

// Derives from EngineTest and not SoundTest, because init_sound must first run with the test's own
// backend installed.
class CalibrationTest : public testing::EngineTest,
                        public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(CalibrationTest, ChoosesTheClock) {
    ClockReadingBackend clock_backend;
    clock_backend.freeze_hundredths = GetParam().clock == Clock::no_hundredths;
    platform::install_backend(&clock_backend);
    init_sound();
    // The switch is read after the sound has started but before any sample, so it must still
    // cancel the calibration.
    if (GetParam().clock == Clock::timer_switch) parse_command_line({"/T"});
    int16_t stamp = 0;
    // A play loop: the clock is asked often, many times within a tick.
    for (int i = 0; i < 300 && !use_dos_clock; ++i) {
        // The answer is ignored; asking is what gives the calibration its chance to sample.
        interval_elapsed(stamp, 8);
        // 300 sleeps of 10 ms make 3 seconds, about 54 ticks, which leaves ample room for 18
        // samples.
        clock_backend.sleep_ms(10);
    }
    // The timer is released while the local backend is still installed. The fixture's backend then
    // returns before the local one is destroyed.
    restore_timer_interrupt();
    platform::install_backend(&backend);

    EXPECT_EQ(calibration_countdown, 0);
    EXPECT_EQ(use_dos_clock, GetParam().uses_dos_clock);
    EXPECT_EQ(clock_backend.ticks_at_reads.size(), GetParam().reads);
    // Never two samples within one tick.
    const std::set<int> ticks(clock_backend.ticks_at_reads.begin(),
                              clock_backend.ticks_at_reads.end());
    EXPECT_EQ(ticks.size(), clock_backend.ticks_at_reads.size());
}

// Two samples suffice when the hundredths advance. If they stand still, all 18 are taken before
// the timer ticks are kept, and with /T no sample is taken.
INSTANTIATE_TEST_SUITE_P(Cases, CalibrationTest,
                         ::testing::Values(CalibrationCase{Clock::advancing, 2, true},
                                           CalibrationCase{Clock::no_hundredths, 18, false},
                                           CalibrationCase{Clock::timer_switch, 0, false}));

}  // namespace
}  // namespace yeb
