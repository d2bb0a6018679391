// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Recorded games: what the recorder writes is what the player answers, call for call; a
// damaged or foreign file is refused with the line at fault; and a recorded headless run
// played back gives the same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "backends/headless/backend.h"
#include "harness/recording.h"
#include "man_fixture.h"
#include "platform/forwarding_backend.h"
#include "shell/trace.h"
#include "trace_lines.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

// Each test gets a folder of its own, and `path` in it is the one recording under test: a Recorder
// or Write makes the file, then a Player or Refusal reads it back. A recording must be finished
// before it is read, so the tests call Finish before they build a Player on the same path.
class RecordingTest : public ::testing::Test {
   protected:
    void SetUp() override {
        dir = FreshTempDir("rec");
        path = (dir / "game.rec").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Binary mode keeps CR LF and damaged bytes exactly as given. The stream is a temporary, so
    // the file is closed before the next statement reads it, and an earlier file at `path` is
    // replaced.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // A short recording of every kind of read, with runs that compress.
    void RecordSample() {
        HeadlessBackend real;
        real.joyCount = 1;
        // The answer changes with the clock: the stick at 32767 with no button below 10, X 0 with
        // no button below 20, X 0 with button bits 1 below 30, and failed reads from then on. So
        // one sample holds several distinct joystick answers and the failed form too.
        real.joySource = [](int, JoyReading& out, std::uint32_t now) {
            out = {now < 10 ? 32767u : 0u, now < 20 ? 0u : 1u};
            return now < 30;
        };
        Recorder rec(real, path, {std::uint64_t{99}, 7});
        rec.JoyCount();
        rec.ClockSeed();
        JoyReading r;
        // Each turn makes the same three reads in the same order, joystick, Space, Left, and then
        // moves the clock. Space is down from turn 21 on, since `held` is set before the read. The
        // mismatch test below relies on this order: after the first joystick read the file must
        // hold a read of Space.
        for (int i = 0; i < 40; ++i) {
            rec.JoyRead(0, r);
            real.held[static_cast<int>(Key::Space)] = i > 20;
            rec.AsyncKeyState(Key::Space);
            rec.AsyncKeyState(Key::Left);
            real.Advance(1);
        }
        rec.PollClose();
        rec.PollClose();
        rec.Finish();
    }

    // The Player checks the whole file in its constructor, so building one is enough to get the
    // refusal. An empty result means that the file was accepted. Only std::runtime_error counts as
    // a refusal; another kind of exception would escape and fail the test.
    std::string Refusal() {
        HeadlessBackend below;
        try {
            Player p(below, path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir;
    std::string path;
};

// The recorder and the player get the same calls in the same order, and each answer is compared.
// The player stands on a second backend whose joystick and keys are never set up, so an answer
// that came from below instead of the file would show as a difference.
TEST_F(RecordingTest, PlayerAnswersWhatWasRecordedThenEndsWhereTheRunEnded) {
    HeadlessBackend real;
    real.joyCount = 2;
    Recorder rec(real, path, {std::nullopt, 0});
    struct Read {
        Key key;
        bool down;
    };
    // The list mixes changes of key, changes of state and one repeated answer, so single reads and
    // a run both have to come back in their places.
    const Read reads[] = {{Key::Left, false},  {Key::Left, true},   {Key::Right, true},
                          {Key::Space, false}, {Key::Space, false}, {Key::Space, true}};
    EXPECT_EQ(rec.JoyCount(), 2);
    real.joySource = [](int, JoyReading& out, std::uint32_t) {
        out = {1234, 3};
        return true;
    };
    JoyReading r;
    rec.JoyRead(0, r);
    real.joySource = nullptr;  // a failed read
    rec.JoyRead(0, r);
    real.Advance(500);
    const std::uint64_t seed = rec.ClockSeed();
    for (const Read& rd : reads) {
        real.held[static_cast<int>(rd.key)] = rd.down;
        rec.AsyncKeyState(rd.key);
    }
    for (int i = 0; i < 5; ++i) {
        real.Advance(5);
        EXPECT_FALSE(rec.PollClose());
    }
    // All five polls answered false while recording. Finish makes the last of them the place where
    // the run ended, which is why the player's fifth poll answers true although no close was ever
    // requested.
    rec.Finish();

    HeadlessBackend below;  // answers nothing itself: every answer comes from the file
    Player p(below, path);
    EXPECT_FALSE(p.Settings().seed.has_value());
    EXPECT_EQ(p.JoyCount(), 2);
    JoyReading got;
    EXPECT_TRUE(p.JoyRead(0, got));
    EXPECT_EQ(got.x, 1234u);
    EXPECT_EQ(got.buttons, 3u);
    EXPECT_FALSE(p.JoyRead(0, got));
    EXPECT_EQ(p.ClockSeed(), seed);
    for (const Read& rd : reads) {
        // A held key reads as -32768, the top bit of a signed 16-bit value; a key that is up reads
        // as 0.
        EXPECT_EQ(p.AsyncKeyState(rd.key), rd.down ? -32768 : 0);
    }
    // The recorded run ended at its fifth poll, 25 ms after the last read; so does the
    // replay on the same clock.
    for (int i = 1; i < 5; ++i) {
        below.Advance(5);
        EXPECT_FALSE(p.PollClose()) << "poll " << i;
    }
    below.Advance(5);
    EXPECT_TRUE(p.PollClose());
    EXPECT_TRUE(p.UsedUp());
}

// Files whose every line carries a good checksum, but whose numbers are not the ones the
// recorder writes, or reach past anything a run can do.
TEST_F(RecordingTest, NumbersOnlyInTheRecordersFormAndWithinReach) {
    // The longest run, 513 times over nine lines: past 2^40 reads.
    std::vector<std::string> manyLongRunLines = {"seed 1 clock-start 0"};
    // Nine lines of 57 tokens are 513 runs of 2^31 reads, that is 2^40 + 2^31. Each run is within
    // the limit for one token, so only the total over the lines can refuse the file.
    for (int i = 0; i < 9; ++i) {
        std::string line = "s*2147483648";
        for (int k = 1; k < 57; ++k) line += " s*2147483648";
        manyLongRunLines.push_back(line);
    }
    manyLongRunLines.push_back("end 1");
    // Four runs of 2^31 are 2^33 = 8589934592 reads: two for each of the 2^32 milliseconds a
    // 32-bit clock can show. This is exactly the limit, so one more read must be refused and the
    // bare cycle accepted.
    const std::string cycleOfReads = "s*2147483648 s*2147483648 s*2147483648 s*2147483648";
    // Some numbers are picked to look right after an overflow. 2^64 - 1 plus 2 wraps to 1 in 64
    // bits, which is just what that file's end line claims, and 4294967296 is 2^32, whose low 16
    // bits are 0. `says` is a part of the message, so it can leave out the rest of the wording.
    const struct {
        const char* name;
        std::string version;
        std::vector<std::string> lines;  // from line 2
        std::string says;
    } cases[] = {
        {"negative clock start",
         "2",
         {"seed 1 clock-start -1", "s", "end 1"},
         "line 2: unreadable"},
        {"hexadecimal", "2", {"seed 1 clock-start 0x10", "s", "end 1"}, "line 2: unreadable"},
        {"plus sign", "2", {"seed +5 clock-start 0", "s", "end 1"}, "line 2: unreadable seed"},
        {"trailing words", "2", {"seed 1 clock-start 0 7", "s", "end 1"}, "line 2: unreadable"},
        {"leading zero", "2", {"seed 01 clock-start 0", "s", "end 1"}, "line 2: unreadable seed"},
        {"version 01", "01", {"seed 1 clock-start 0", "s", "end 1"}, "line 1: unreadable version"},
        {"count past 16 bits",
         "2",
         {"seed 1 clock-start 0", "n4294967296", "end 1"},
         "line 3: cannot read 'n4294967296'"},
        {"run beyond reach",
         "2",
         {"seed 1 clock-start 0", "s*99999999999", "end 99999999999"},
         "line 3: cannot read 's*99999999999'"},
        {"count that wraps",
         "2",
         {"seed 1 clock-start 0", "s*18446744073709551615 s*2", "end 1"},
         "line 3: cannot read"},
        {"reads beyond reach", "2", manyLongRunLines, "more reads than any run makes"},
        {"one read more than the clock's cycle holds",
         "2",
         {"seed 1 clock-start 0", cycleOfReads + " s", "end 8589934593"},
         "line 3: more reads than any run makes"},
        {"a line past any the recorder writes",
         "2",
         {"seed 1 clock-start 0",
          std::string(2999, 's').replace(1, 2997, std::string(2997, ' ')) + std::string(2000, ' ') +
              "s",
          "end 2"},
         "line 3: the line is longer than any recording writes"},
        {"group of one", "3", {"seed 1 clock-start 0", "(s)*3", "end 3"}, "line 3: cannot read"},
        {"group played once",
         "3",
         {"seed 1 clock-start 0", "(s+l)*1", "end 2"},
         "line 3: cannot read"},
        {"close inside a group",
         "3",
         {"seed 1 clock-start 0", "(s+q1@2)*2", "end 2"},
         "line 3: cannot read"},
        {"group left open",
         "3",
         {"seed 1 clock-start 0", "(s+l*2", "end 3"},
         "line 3: cannot read"},
        {"group in a version 2 file",
         "2",
         {"seed 1 clock-start 0", "(s+l)*2", "end 4"},
         "line 1: the version says 2, but line 3 holds a group"},
        {"group beyond reach",
         "3",
         {"seed 1 clock-start 0", "(s*2147483648+l*2147483648)*2147483648", "end 1"},
         "line 3: more reads than any run makes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "zorvath-recording " + c.version + "\n";
        for (size_t i = 0; i < c.lines.size(); ++i) {
            text += RecordingLine(static_cast<int>(i + 2), c.lines[i]) + "\n";
        }
        Write(text);
        EXPECT_NE(Refusal().find(c.says), std::string::npos) << Refusal();
    }
    // Two reads a millisecond for the clock's whole cycle is as many as a file may hold.
    Write("zorvath-recording 2\n" + RecordingLine(2, "seed 1 clock-start 0") + "\n" +
          RecordingLine(3, cycleOfReads) + "\n" + RecordingLine(4, "end 8589934592") + "\n");
    // The other side of the limit: a reader that refused too early would pass all the cases above
    // and fail here.
    EXPECT_EQ(Refusal(), "");
    // Written with CR LF, a whole good file is refused for that and not called damaged.
    RecordSample();
    std::string crlf;
    for (const std::string& l : Lines(ReadAll(path))) crlf += l + "\r\n";
    Write(crlf);
    EXPECT_NE(Refusal().find("line 1: the line ends in CR LF"), std::string::npos) << Refusal();
}

// The file says that the close came at the fifth poll and 25 ms after the last read. At 10 ms a
// poll the time is up by the third poll, but the count holds the close back to the fifth. At 4 ms
// the sixth poll stands at 24 ms, so the seventh, at 28 ms, closes. At 1 ms the table expects poll
// 26, one after the poll that lands on 25 ms.
TEST_F(RecordingTest, AtAnotherPaceTheCloseWaitsForBothItsPollsAndItsTime) {
    {
        HeadlessBackend real;
        Recorder rec(real, path, {std::nullopt, 0});
        rec.AsyncKeyState(Key::Space);
        for (int i = 0; i < 5; ++i) {
            real.Advance(5);
            rec.PollClose();
        }
        rec.Finish();
    }
    const struct {
        std::uint32_t msPerPoll;
        int closingPoll;
    } cases[] = {{5, 5}, {1, 26}, {10, 5}, {4, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.msPerPoll) + " ms a poll");
        HeadlessBackend below;
        Player p(below, path);
        // The recorded read has to be used up first: polls and time are counted from the last
        // read.
        p.AsyncKeyState(Key::Space);
        int poll = 0;
        // The bound of 100 polls turns a player that never closes into a failed comparison instead
        // of an endless loop.
        do {
            below.Advance(c.msPerPoll);
            ++poll;
        } while (!p.PollClose() && poll < 100);
        EXPECT_EQ(poll, c.closingPoll);
    }
}

// Running out of reads is not a mismatch and must not throw: a replay at another pace may well ask
// once more than the recording did. A read of the wrong kind, while reads are left, does throw, as
// a later test shows.
TEST_F(RecordingTest, ARunThatAsksForMoreThanWasRecordedIsClosed) {
    {
        HeadlessBackend real;
        Recorder rec(real, path, {std::nullopt, 0});
        rec.AsyncKeyState(Key::Space);
        rec.PollClose();
        rec.Finish();
    }
    HeadlessBackend below;
    Player p(below, path);
    p.AsyncKeyState(Key::Space);
    // A slower replay reads again before reaching the recorded close: nothing is held, and
    // the next poll closes the window.
    EXPECT_EQ(p.AsyncKeyState(Key::Space), 0);
    EXPECT_TRUE(p.UsedUp());
    EXPECT_TRUE(p.PollClose());
}

// The clock stands still throughout, so the number of polls alone decides where the close falls.
// `below` never has a close requested, which means that the true at the third poll can only come
// from the file.
TEST_F(RecordingTest, CloseOfTheWindowBelowIsRecordedWhereItCame) {
    HeadlessBackend real;
    {
        Recorder rec(real, path, {std::nullopt, 0});
        rec.AsyncKeyState(Key::Left);
        rec.PollClose();
        rec.PollClose();
        real.closeRequested = true;
        EXPECT_TRUE(rec.PollClose());
        rec.Finish();
    }
    HeadlessBackend below;
    Player p(below, path);
    p.AsyncKeyState(Key::Left);
    EXPECT_FALSE(p.PollClose());
    EXPECT_FALSE(p.PollClose());
    EXPECT_TRUE(p.PollClose());
}

// The size limit covers the whole file, with its version, settings and end lines, so 5000 reads
// must fit in one short token. After the replay has made them all, UsedUp is still false because
// the recorded poll is left to answer.
TEST_F(RecordingTest, RunsOfTheSameAnswerTakeOneToken) {
    {
        HeadlessBackend real;
        Recorder rec(real, path, {std::nullopt, 0});
        for (int i = 0; i < 5000; ++i) rec.AsyncKeyState(Key::Space);
        rec.PollClose();
        rec.Finish();
    }
    const std::string text = ReadAll(path);
    EXPECT_LT(text.size(), 120u) << text;
    EXPECT_NE(text.find("s*5000"), std::string::npos) << text;
    HeadlessBackend below;
    Player p(below, path);
    for (int i = 0; i < 5000; ++i) p.AsyncKeyState(Key::Space);
    EXPECT_FALSE(p.UsedUp());
    EXPECT_TRUE(p.PollClose());
}

// The seed 99 and clock start 7 are the ones RecordSample hands to the Recorder. They can be asked
// for as soon as the Player is built, before any read.
TEST_F(RecordingTest, SettingsComeBackFromTheFile) {
    RecordSample();
    HeadlessBackend below;
    Player p(below, path);
    EXPECT_EQ(p.Settings().seed, std::optional<std::uint64_t>(99));
    EXPECT_EQ(p.Settings().clockStart, 7u);
}

TEST_F(RecordingTest, ACallTheRecordingDoesNotHoldIsAMismatchNamingTheLine) {
    RecordSample();  // line 3 starts with the joystick count, then the seed
    struct Case {
        const char* name;
        std::function<void(Player&)> calls;
        const char* message;
    };
    const Case cases[] = {
        {"key read where the count was recorded", [](Player& p) { p.AsyncKeyState(Key::Space); },
         "line 3 does not match this game: it has a joystick count ('n1') where the game asks "
         "for a read of the Space key"},
        {"joystick read where the seed was recorded",
         [](Player& p) {
             JoyReading r;
             p.JoyCount();
             p.JoyRead(0, r);
         },
         "it has a clock seed"},
        {"another key",
         [](Player& p) {
             JoyReading r;
             p.JoyCount();
             p.ClockSeed();
             p.JoyRead(0, r);
             p.AsyncKeyState(Key::Left);
         },
         "it has a read of the Space key ('s') where the game reads the Left key"},
    };
    // Each case needs a fresh Player, since the calls before the wrong one use up recorded reads.
    // The calls that match must not throw; if they did, the message would not be the expected one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessBackend below;
        Player p(below, path);
        try {
            c.calls(p);
            ADD_FAILURE() << "no mismatch reported";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(RecordingTest, DamagedOrForeignFilesAreRefusedWithTheirFault) {
    RecordSample();
    // The damaged files are cut from one good recording, so each has a single fault. The tests
    // index lines[2] and the last line but one, which needs the four lines asserted here: version,
    // settings, at least one line of reads, and the end.
    const std::string good = ReadAll(path);
    const auto lines = Lines(good);
    ASSERT_GE(lines.size(), 4u);
    // The last line goes together with its line feed, hence the extra 1. What is left ends cleanly
    // after a whole line, which must be reported differently from a cut in the middle of one.
    const std::string withoutEnd = good.substr(0, good.size() - lines.back().size() - 1);
    std::string newerVersion = good;
    newerVersion.replace(0, lines[0].size(),
                         "zorvath-recording " + std::to_string(kRecordingVersion + 1));
    std::string versionZero = good;
    versionZero.replace(0, lines[0].size(), "zorvath-recording 0");
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"newer version", newerVersion,
         "line 1: format version " + std::to_string(kRecordingVersion + 1) +
             "; this program plays versions 1 to " + std::to_string(kRecordingVersion) + " only"},
        {"version 0", versionZero,
         "line 1: format version 0; this program plays versions 1 to " +
             std::to_string(kRecordingVersion)},
        {"not a recording", "P6\n409 253\n", "line 1: this is not a Zorvath recording"},
        {"empty", "", "is empty"},
        {"cut inside a line", good.substr(0, good.size() / 2),
         "the file is truncated in this line"},
        {"cut after a line", withoutEnd,
         "line " + std::to_string(lines.size() - 1) + ": the file is truncated after this line"},
        {"text after the end", good + lines[2] + "\n",
         "line " + std::to_string(lines.size() + 1) + ": text after the end line"},
        {"lines swapped",
         withoutEnd.substr(0, withoutEnd.size() - lines[lines.size() - 2].size() - 1) +
             lines.back() + "\n" + lines[lines.size() - 2] + "\n",
         "checksum does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text);
        // In the case of the swapped lines both lines are whole and unchanged. Only their places
        // differ, and the checksum still has to fail, so it must depend on the line number.
        EXPECT_NE(Refusal().find(c.message), std::string::npos) << Refusal();
    }
}

// Version 1 was written by a game that took a failed joystick read as the stick at X 0 with
// no button, except in the probe, where only the status counts. Its failed reads play back
// so; a later version's failed reads stay failed.
TEST_F(RecordingTest, FailedReadsOfVersionOneAfterTheProbeReadAsTheStickAtXZero) {
    struct Case {
        const char* what;
        std::vector<bool> reads;  // recorded: succeeded or failed, after the count
        std::vector<bool> v1;     // what the player answers for version 1
    };
    // In these cases the probe ends with the first read that succeeds. With {true, false, ...} the
    // second read is already past it and plays back as a success in version 1; with {false, true,
    // ...} the first read is still part of it and stays failed.
    const Case cases[] = {
        {"first probe answers", {true, false, false, true}, {true, true, true, true}},
        {"second probe answers", {false, true, false, false}, {false, true, true, true}},
        {"both probes fail", {false, false}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            HeadlessBackend real;
            real.joyCount = 1;
            size_t n = 0;
            // Failed reads fill in 40000 and button bits 1 as well. Those values must not find
            // their way into the recording: version 1 has to answer 0 and 0 for them.
            real.joySource = [&](int, JoyReading& out, std::uint32_t) {
                out = {40000, 1};
                return static_cast<bool>(c.reads[n++]);
            };
            Recorder rec(real, path, {std::nullopt, 0});
            rec.JoyCount();
            JoyReading r;
            for (size_t i = 0; i < c.reads.size(); ++i) rec.JoyRead(0, r);
            rec.Finish();
        }
        const std::string v2 = ReadAll(path);
        ASSERT_EQ(v2.rfind("zorvath-recording " + std::to_string(kRecordingVersion) + "\n", 0), 0u)
            << v2;
        for (int version : {1, 2, 3}) {
            SCOPED_TRACE("version " + std::to_string(version));
            // Only the version line is exchanged. It has no checksum and the other lines keep
            // their numbers, so they stay valid. This works as long as these short recordings hold
            // no group, which a file of version 2 may not contain.
            Write("zorvath-recording " + std::to_string(version) + v2.substr(v2.find('\n')));
            HeadlessBackend below;
            Player p(below, path);
            EXPECT_EQ(p.JoyCount(), 1);
            for (size_t i = 0; i < c.reads.size(); ++i) {
                // The odd starting values show whether a successful read really sets both fields:
                // the stick at X 0 with no button must be written and not left over.
                JoyReading got{123, 4};
                const bool ok = p.JoyRead(0, got);
                EXPECT_EQ(ok, version == 1 ? c.v1[i] : c.reads[i]) << "read " << i;
                const JoyReading want = c.reads[i] ? JoyReading{40000, 1} : JoyReading{0, 0};
                if (ok) {
                    EXPECT_EQ(got.x, want.x) << "read " << i;
                    EXPECT_EQ(got.buttons, want.buttons) << "read " << i;
                }
            }
        }
    }
}

TEST_F(RecordingTest, EverySingleBitFlipIsRefusedNamingItsLine) {
    RecordSample();
    const std::string good = ReadAll(path);
    for (size_t at = 0; at < good.size(); ++at) {
        const auto upTo = good.begin() + static_cast<std::ptrdiff_t>(at);
        // Line feeds before the byte are counted, so a line feed belongs to the line it ends.
        // Flipping one joins two lines, and flipping '*' with 0x20 gives a line feed and splits
        // one; in both cases the fault is expected at the line where the changed byte stood.
        const int line = 1 + static_cast<int>(std::count(good.begin(), upTo, '\n'));
        for (const char bit : {'\x01', '\x20', '\x40'}) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ bit);
            Write(bad);
            const std::string why = Refusal();
            ASSERT_NE(why.find("line " + std::to_string(line) + ":"), std::string::npos)
                << "byte " << at << " bit " << int(bit) << ": '" << why << "'";
        }
    }
}

// ---- The program itself ----

class RecordedRunTest : public RecordingTest {
   protected:
    // Every run through this helper shares one data folder. Tests that compare a replay with its
    // recording remove the folder in between, so that both runs start from the same state and not
    // from what the first one saved.
    Outcome Zorvath(const std::string& args) { return RunZorvath(dir / "data", args); }
    std::string P(const char* name) { return (dir / name).string(); }
};

TEST_F(RecordedRunTest, ReplayOfAHeadlessRunGivesTheSameTrace) {
    struct Case {
        const char* name;
        std::string input;
        const char* games;
    };
    std::ofstream(P("script.txt")) << "# a lane change, a jump, the joystick to the right\n"
                                      "100 space down\n600 space up\n1500 left down\n"
                                      "1540 left up\n2000 space down\n2040 space up\n"
                                      "2500 joy 65535 0\n2600 joy 32767 0\n"
                                      "9000 space down\n";
    std::ofstream(P("pad.txt")) << "# the pad's d-pad, stick and buttons, unplugged and back\n"
                                   "100 pad start down\n600 pad start up\n"
                                   "1500 pad dpleft down\n1540 pad dpleft up\n"
                                   "2000 pad leftx 32767\n2100 pad leftx 0\n"
                                   "2500 pad b down\n2540 pad unplug\n3500 pad plug\n"
                                   "9000 pad y down\n";
    const Case cases[] = {{"timeline", P("script.txt"), "1"},
                          {"gamepad timeline", P("pad.txt"), "1"},
                          {"random player", "random:5", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "data");
        Outcome rec = Zorvath("--headless --seed 3 --games " + std::string(c.games) + " --input " +
                              c.input + " --record " + P("run.rec") + " --trace " + P("rec.jsonl"));
        ASSERT_EQ(rec.code, 0) << rec.err;
        std::filesystem::remove_all(dir / "data");
        // No --games and no --seed: the recording knows both where the run ended and its seed.
        Outcome play =
            Zorvath("--headless --replay " + P("run.rec") + " --trace " + P("play.jsonl"));
        ASSERT_EQ(play.code, 0) << play.err;
        const std::string recorded = ReadAll(P("rec.jsonl"));
        // Two traces that are empty or end at once would also be equal; the minimum length makes
        // sure that there was a game to compare.
        EXPECT_GT(Lines(recorded).size(), 50u);
        EXPECT_TRUE(recorded == ReadAll(P("play.jsonl")));
    }
}

// The recording as the game of version 1 would have written it of the same game: there the
// stick unplugged read as X 0 with no button, here the timeline pushes it hard left
// instead. Returns how many reads it turned into failed ones.
int AsVersionOneWithTheStickUnplugged(std::string& text) {
    // The look-ahead leaves the space after a token unread, so it can serve as the leading space
    // of the next match. Thus "j0,0 j0,0*3" becomes "j- j-*3", while "j0,01" is left alone.
    static const std::regex atZero(R"((^| )j0,0(\*\d+)?(?= |$))");
    static const std::regex group(R"(\(([^)]*)\)\*(\d+))");
    const auto lines = Lines(text);
    // Version 1 had no groups: every token is written out turn by turn, in lines of ten.
    std::vector<std::string> tokens;
    // The loop leaves out the version and settings lines at the front and the end line at the
    // back. Everything from the last " ;" on is the old checksum, which is cut off because the
    // tokens move to lines with other numbers.
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        std::istringstream words(lines[i].substr(0, lines[i].rfind(" ;")));
        for (std::string w; words >> w;) {
            std::smatch m;
            if (!std::regex_match(w, m, group)) {
                tokens.push_back(w);
                continue;
            }
            // A group such as (s+j0,0)*3 becomes "s j0,0 s j0,0 s j0,0". Writing out the turns
            // does not change the number of reads.
            std::string turn = m[1].str();
            std::replace(turn.begin(), turn.end(), '+', ' ');
            for (int n = std::stoi(m[2].str()); n > 0; --n) {
                std::istringstream each(turn);
                for (std::string t; each >> t;) tokens.push_back(t);
            }
        }
    }
    int replaced = 0;
    int lineNo = 1;
    std::string out = "zorvath-recording 1\n" +
                      RecordingLine(++lineNo, lines[1].substr(0, lines[1].rfind(" ;"))) + "\n";
    for (size_t at = 0; at < tokens.size(); at += 10) {
        std::string content;
        for (size_t k = at; k < std::min(tokens.size(), at + 10); ++k) {
            content += (content.empty() ? "" : " ") + tokens[k];
        }
        // The matches are counted before `content` is overwritten, as none are left afterwards. A
        // run counts once, whatever its length.
        replaced += static_cast<int>(std::distance(
            std::sregex_iterator(content.begin(), content.end(), atZero), std::sregex_iterator()));
        content = std::regex_replace(content, atZero, "$1j-$2");
        out += RecordingLine(++lineNo, content) + "\n";
    }
    // The end line keeps its count of reads: each token was replaced by one of equal length in
    // reads. Only its checksum is made anew for the new line number.
    out += RecordingLine(++lineNo, lines.back().substr(0, lines.back().rfind(" ;"))) + "\n";
    text = out;
    return replaced;
}

// A still screen with a joystick reads the stick and Space in turn every millisecond: an hour
// of that is written as one group with a count, and still replays the same game.
TEST_F(RecordedRunTest, AnIdleHourWithAJoystickTakesAFewBytes) {
    std::ofstream(P("idle.txt")) << "0 joy 32767 0\n3600000 space down\n3600200 space up\n"
                                    "3700000 space down\n";
    Outcome rec =
        Zorvath("--headless --seed 3 --games 1 --idle-limit 4000000 --input " + P("idle.txt") +
                " --record " + P("run.rec") + " --trace " + P("rec.jsonl"));
    ASSERT_EQ(rec.code, 0) << rec.err;
    // At two reads a millisecond, 3,600,000 ms are some 7.2 million reads. The limit of 2048 bytes
    // also covers the game that follows, so the idle part must shrink to almost nothing.
    EXPECT_LT(std::filesystem::file_size(P("run.rec")), 2048u) << ReadAll(P("run.rec"));
    std::filesystem::remove_all(dir / "data");
    Outcome play = Zorvath("--headless --replay " + P("run.rec") + " --trace " + P("play.jsonl"));
    ASSERT_EQ(play.code, 0) << play.err;
    EXPECT_TRUE(ReadAll(P("rec.jsonl")) == ReadAll(P("play.jsonl")));
}

TEST_F(RecordedRunTest, AVersionOneRecordingOfAnUnpluggedStickReplaysTheGameItRecorded) {
    std::ofstream(P("script.txt")) << "100 space down\n600 space up\n"
                                      "1500 joy 0 0\n2500 joy 32767 0\n"
                                      "9000 space down\n";
    Outcome rec = Zorvath("--headless --seed 3 --games 1 --input " + P("script.txt") +
                          " --record " + P("run.rec") + " --trace " + P("rec.jsonl"));
    ASSERT_EQ(rec.code, 0) << rec.err;
    std::string text = ReadAll(P("run.rec"));
    // If no read was turned into a failed one, the replay would not touch the version 1 rule at
    // all and the test would pass without testing it.
    ASSERT_GT(AsVersionOneWithTheStickUnplugged(text), 0) << text;
    Write(text);
    std::filesystem::remove_all(dir / "data");
    Outcome play = Zorvath("--headless --replay " + path + " --trace " + P("play.jsonl"));
    ASSERT_EQ(play.code, 0) << play.err;
    const std::string recorded = ReadAll(P("rec.jsonl"));
    // The stick is held at X 0 from 1500 to 2500 ms. This check makes sure that it had an effect
    // in the recorded game; otherwise a replay that ignored the failed reads would give the same
    // trace.
    ASSERT_NE(recorded.find("\"CharTX\":130"), std::string::npos) << "the stick never steered";
    EXPECT_TRUE(recorded == ReadAll(P("play.jsonl")));
}

// The clock readings of a trace taken out: what is left is the game itself.
std::string WithoutTimes(const std::string& trace) {
    // Each pattern starts with the comma before the field, so the rest of the object keeps its
    // form. LastTick and NowTick are taken out as a pair and must stand next to each other in that
    // order.
    static const std::regex times(R"(,"t":-?\d+|,"LastTick":-?\d+,"NowTick":-?\d+)");
    return std::regex_replace(trace, times, "");
}

TEST_F(RecordedRunTest, ReplayInAWindowAtItsOwnPacePlaysTheSameGame) {
    Outcome rec = Zorvath("--headless --seed 4 --games 1 --input random:2 --record " +
                          P("run.rec") + " --trace " + P("rec.jsonl"));
    ASSERT_EQ(rec.code, 0) << rec.err;
    std::filesystem::remove_all(dir / "data");
    // Without --headless the clock runs at the window's own pace, so the tick values differ from
    // the recorded ones and have to be removed before the comparison. The reads still come from
    // the file.
    Outcome play = Zorvath("--replay " + P("run.rec") + " --trace " + P("play.jsonl"));
    ASSERT_EQ(play.code, 0) << play.err;
    const std::string recorded = WithoutTimes(ReadAll(P("rec.jsonl")));
    const std::string played = WithoutTimes(ReadAll(P("play.jsonl")));
    ASSERT_NE(recorded.find("\"ev\":\"title\""), std::string::npos);
    EXPECT_TRUE(recorded == played) << played.substr(0, 2000);
}

TEST_F(RecordedRunTest, ReplayRefusesADamagedRecordingAndExitsWithAnError) {
    Outcome rec = Zorvath("--headless --games 1 --input random:2 --record " + P("run.rec"));
    ASSERT_EQ(rec.code, 0) << rec.err;
    std::string text = ReadAll(P("run.rec"));
    const size_t third = text.find('\n', text.find('\n') + 1) + 1;
    text[third + 1] = static_cast<char>(text[third + 1] ^ 0x04);
    Write(text);
    Outcome play = Zorvath("--headless --replay " + path + " --trace " + P("t.jsonl"));
    EXPECT_EQ(play.code, 1);
    EXPECT_NE(play.err.find("line 3: the line is damaged"), std::string::npos) << play.err;
}

// ---- Idle stretches on the virtual clock ----

// A wrapper that hides the virtual clock below it, so the player plays every read.
struct ReadByRead : ForwardingBackend {
    using ForwardingBackend::ForwardingBackend;
    bool VirtualClock() override { return false; }
};

struct Replayed {
    std::string trace;
    std::uint64_t waits = 0;  // the sleeps that moved the clock
    std::uint32_t clock = 0;  // where it stood at the end
};

// Replays `recording` in this process on the virtual clock, into a fresh data folder.
Replayed ReplayHere(const std::string& recording, const std::filesystem::path& dir, bool skip) {
    const Recording r = Recording::Read(recording);
    HeadlessBackend hb(r.settings.clockStart);
    ReadByRead hidden(hb);
    // The cast gives both branches the common type Backend&; the two classes are siblings and the
    // conditional would not compile without it. Both ways end at `hb`, so its waits and its clock
    // can be compared between the two replays.
    Player player(skip ? static_cast<Backend&>(hb) : hidden, r);
    Replayed out;
    hb.onWait = [&out](std::uint32_t, std::uint32_t) { ++out.waits; };
    const std::filesystem::path data = dir / (skip ? "skip" : "each");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    auto audio = MakeSilentAudio(player);
    ManOptions o;
    o.assetDir = ZORVATH_ASSET_DIR;
    o.programDir = data.string();
    o.seed = r.settings.seed;
    Man man(player, *audio, o);
    const std::string tracePath = (data / "trace.jsonl").string();
    {
        Trace trace(tracePath);
        trace.Attach(man);
        // ProgramEnd is the ordinary way out of the game and is swallowed, so that the trace is
        // closed and complete before it is read. A std::runtime_error from a mismatch is not
        // caught here and fails the test.
        try {
            man.Load();
            man.Run();
        } catch (const ProgramEnd&) {
        }
        trace.Close();
    }
    out.trace = ReadAll(tracePath);
    out.clock = hb.Ticks();
    return out;
}

// A file of the given lines (from line 3 on, after "seed 3 clock-start 0") and end count.
std::string Crafted(const std::vector<std::string>& lines, std::uint64_t reads) {
    std::string text = "zorvath-recording 3\n" + RecordingLine(2, "seed 3 clock-start 0") + "\n";
    int n = 2;
    for (const std::string& l : lines) text += RecordingLine(++n, l) + "\n";
    return text + RecordingLine(++n, "end " + std::to_string(reads)) + "\n";
}

// An idle title or game-over screen reads the same every millisecond: on the virtual clock
// its replay passes over the repeats at once, and plays the same game as read by read.
TEST_F(RecordedRunTest, IdleStretchesReplayAtOnceAndPlayTheSameGame) {
    struct Case {
        const char* name;
        const char* timeline;  // recorded through the program, when set
        std::string crafted;   // otherwise this file
        const char* games;
    };
    const Case cases[] = {
        {"idle title with a joystick",
         "0 joy 32767 0\n200000 space down\n200200 space up\n300000 space down\n"
         "300100 space up\n",
         "", "1"},
        {"idle title and game-over screen",
         "150000 space down\n150100 space up\n400000 space down\n400100 space up\n", "", "1"},
        {"a group whose reads all answer alike", nullptr,
         Crafted({"n0 (s+s)*300000 s q1@1"}, 600002), ""},
        {"a group that one wait reads part of", nullptr,
         Crafted({"n0 (s*3+s)*100000 s q1@1"}, 400002), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.timeline != nullptr) {
            std::ofstream(P("idle.txt")) << c.timeline;
            std::filesystem::remove_all(dir / "data");
            const Outcome rec =
                Zorvath("--headless --seed 3 --games " + std::string(c.games) +
                        " --idle-limit 4000000 --input " + P("idle.txt") + " --record " + path);
            ASSERT_EQ(rec.code, 0) << rec.err;
        } else {
            Write(c.crafted);
        }
        const Replayed each = ReplayHere(path, dir, false);
        const Replayed skipped = ReplayHere(path, dir, true);
        // The read-by-read replay shows that there is something to skip; without that, a low
        // number of waits in the other replay would prove nothing. The equal clocks show that the
        // skipped time is still added.
        ASSERT_GT(each.waits, 100000u) << "the case has no idle stretch";
        EXPECT_LT(skipped.waits, 2000u);
        EXPECT_EQ(skipped.clock, each.clock);
        EXPECT_GT(Lines(each.trace).size(), 1u);
        EXPECT_TRUE(skipped.trace == each.trace) << skipped.trace.substr(0, 1000);
    }
}

// The longest group a file may hold, idle at the title for 2^31 - 1 turns of a stick and
// Space: some 25 days of the game's clock, replayed in a few waits.
TEST_F(RecordedRunTest, TheLongestIdleGroupReplaysInAFewWaits) {
    // 2^31 - 1 turns of two reads, with the 5 others, make 4294967299 reads. That is 3 more than
    // 2^32, so the sum needs 64 bits, yet it is well below the limit of 2^33.
    const std::uint64_t turns = (std::uint64_t{1} << 31) - 1;
    Write(Crafted({"n1 j32767,0*3 (s+j32767,0)*" + std::to_string(turns) + " s q1@1"},
                  1 + 3 + 2 * turns + 1));
    const Replayed r = ReplayHere(path, dir, true);
    EXPECT_LT(r.waits, 2000u);
    // The clock must have moved at least 1 ms for each turn, so the few waits did not simply drop
    // the time.
    EXPECT_GE(r.clock, turns);
    EXPECT_NE(r.trace.find("\"ev\":\"end\""), std::string::npos) << r.trace.substr(0, 500);
}

}  // namespace
}  // namespace zv::testing
