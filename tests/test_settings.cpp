// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The player's settings file: every setting read from good lines, a line at fault named
// once with its file and line while the rest is taken, files that cannot be read, and the
// command line over the file over the defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/backend.h"
#include "platform/key_names.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "temp_dir.h"
#include "zorvath_run.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Expected key codes go through the same name lookup as the parser, so the tables hold names, not
// numbers. An unknown name is recorded as a failure, and 0 stands in so that the rest of the test
// still runs.
int Code(const char* name) {
    const std::optional<int> code = ScancodeFromName(name);
    EXPECT_TRUE(code.has_value()) << name;
    return code.value_or(0);
}

// The fixed name "my.ini" is what each message has to start with, so the tests can check the place
// as well as the wording.
Settings Parse(const std::string& text, std::vector<std::string>& problems) {
    return ParseSettings(text, "my.ini", problems);
}

// Each case states its result as an edit of the default settings, and the whole objects are then
// compared. A line that also changed another compared setting fails just as one that was not taken
// does.
TEST(Settings, GoodLinesOfEverySettingAreTaken) {
    const struct {
        const char* text;
        // An empty function means the result equals the defaults, either because the line gives
        // the default value, as "effects_volume = 100" does, or because there is no setting in the
        // text.
        std::function<void(Settings&)> expect;  // what the line changes from the defaults
    } cases[] = {
        {"scale = 3", [](Settings& s) { s.scale = 3; }},
        {"scale=16", [](Settings& s) { s.scale = 16; }},
        {"\xEF\xBB\xBFscale = 2", [](Settings& s) { s.scale = 2; }},  // a byte order mark
        {"Scale = 1   # smallest", [](Settings& s) { s.scale = 1; }},
        {"fullscreen = true", [](Settings& s) { s.fullscreen = true; }},
        {"fullscreen = YES", [](Settings& s) { s.fullscreen = true; }},
        {"fullscreen = on", [](Settings& s) { s.fullscreen = true; }},
        {"fullscreen = 1", [](Settings& s) { s.fullscreen = true; }},
        {"fullscreen = false", [](Settings&) {}},
        {"integer_scaling = no", [](Settings& s) { s.integerScaling = false; }},
        {"integer_scaling = Off", [](Settings& s) { s.integerScaling = false; }},
        {"integer_scaling = 0", [](Settings& s) { s.integerScaling = false; }},
        {"integer_scaling = FALSE\r", [](Settings& s) { s.integerScaling = false; }},
        {"pause_on_focus_loss = no", [](Settings& s) { s.pauseOnFocusLoss = false; }},
        {"assist = on", [](Settings& s) { s.assist = true; }},
        {"Assist = YES", [](Settings& s) { s.assist = true; }},
        {"assist = 1", [](Settings& s) { s.assist = true; }},
        {"assist = off", [](Settings&) {}},
        {"assist = on\nassist = false", [](Settings&) {}},
        {"music_volume = 0", [](Settings& s) { s.musicVolume = 0; }},
        {"music_volume = 37", [](Settings& s) { s.musicVolume = 37; }},
        {"effects_volume = 55", [](Settings& s) { s.effectsVolume = 55; }},
        {"effects_volume = 100", [](Settings&) {}},
        {"left = a", [](Settings& s) { s.keys.For(Key::Left) = {Code("A")}; }},
        {"left = A, Keypad 4",
         [](Settings& s) {
             // The order of the list is kept: the vectors are compared element by element, so
             // Keypad 4 before A would fail.
             s.keys.For(Key::Left) = {Code("A"), Code("Keypad 4")};
         }},
        {"right = D,Right",
         [](Settings& s) {
             s.keys.For(Key::Right) = {Code("D"), Code("Right")};
         }},
        {"jump = left shift  # a trailing comment",
         [](Settings& s) { s.keys.For(Key::Space) = {Code("Left Shift")}; }},
        {"jump = Space, Space, J",
         [](Settings& s) {
             // A key repeated in one list is kept once and is no fault: three names give two
             // codes.
             s.keys.For(Key::Space) = {Code("Space"), Code("J")};
         }},
        {"jump = Comma, Keypad Hash",
         [](Settings& s) {
             // A comma separates the names in a list and a hash starts a comment, so these two
             // keys have to be spelled out as words in the file.
             s.keys.For(Key::Space) = {Code(","), Code("Keypad #")};
         }},
        {"language = en",
         [](Settings& s) {
             s.language = {true, Language::English};
         }},
        {"language = JA",
         [](Settings& s) {
             s.language = {true, Language::Japanese};
         }},
        {"language = auto",
         [](Settings& s) {
             // "auto" still sets the first member to true and leaves only the second empty, so the
             // line does leave a mark in the settings.
             s.language = {true, std::nullopt};
         }},
        {"  # only a comment", [](Settings&) {}},
        {"", [](Settings&) {}},
        // A setting given twice takes its later line.
        {"scale = 2\nscale = 5", [](Settings& s) { s.scale = 5; }},
        {"left = A\nleft = B", [](Settings& s) { s.keys.For(Key::Left) = {Code("B")}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const Settings got = Parse(c.text, problems);
        // Starting from a default object means a changed default needs no edit here, unless a case
        // relies on its line giving the default.
        Settings want;
        c.expect(want);
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty vector.
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_TRUE(got == want);
    }
}

// A bound action loses its default keys; the others keep theirs.
TEST(Settings, ABindingReplacesOnlyItsOwnActionsKeys) {
    std::vector<std::string> problems;
    const Settings s = Parse("left = A\n", problems);
    const KeyBindings defaults;
    EXPECT_EQ(s.keys.For(Key::Left), std::vector<int>{Code("A")});
    EXPECT_EQ(s.keys.For(Key::Right), defaults.For(Key::Right));
    EXPECT_EQ(s.keys.For(Key::Space), defaults.For(Key::Space));
    // These two pin the defaults themselves. Without them the checks above would still pass if the
    // default keys were lost or if Left had been A all along.
    EXPECT_EQ(defaults.For(Key::Left), std::vector<int>{Code("Left")});
    EXPECT_EQ(defaults.For(Key::Space), std::vector<int>{Code("Space")});
}

// A refused line has to leave exactly one message and no trace in the settings. The cases cover
// values out of range, malformed text, unknown names, keys the program keeps for itself and keys
// that another action holds.
TEST(Settings, ALineAtFaultIsNamedOnceAndItsSettingKeepsItsDefault) {
    const struct {
        const char* text;
        int line;
        // A part of the message is enough here; the file and line in front of it are checked
        // separately.
        const char* says;
    } cases[] = {
        {"scale = 0", 1, "scale wants a whole number from 1 to 16, not '0'"},
        {"scale = 17", 1, "scale wants a whole number from 1 to 16, not '17'"},
        {"scale = 2.5", 1, "not '2.5'"},
        {"scale = -1", 1, "not '-1'"},
        {"scale = 99999999999999", 1, "not '99999999999999'"},
        {"# mine\n\nscale = 3x", 3, "not '3x'"},
        {"fullscreen = maybe", 1,
         "fullscreen wants true or false (or yes/no, on/off, 1/0), not 'maybe'"},
        {"integer_scaling = 2", 1, "integer_scaling wants true or false"},
        {"pause_on_focus_loss =", 1, "pause_on_focus_loss wants a value"},
        {"assist = half", 1, "assist wants true or false (or yes/no, on/off, 1/0), not 'half'"},
        {"assist = 2", 1, "assist wants true or false"},
        {"assist =", 1, "assist wants a value"},
        {"music_volume = 101", 1, "music_volume wants a number from 0 to 100, not '101'"},
        {"effects_volume = -5", 1, "effects_volume wants a number from 0 to 100, not '-5'"},
        {"music_volume = loud", 1, "not 'loud'"},
        {"volume = 50", 1, "unknown setting 'volume'"},
        {"scale 3", 1, "expected 'setting = value', not 'scale 3'"},
        {"\x01\x02junk", 1, "not '\\x01\\x02junk'"},
        {"= 3", 1, "unknown setting ''"},
        {"left = Hyper", 1, "left: no key is named 'Hyper'"},
        {"left = A,, B", 1, "left: an empty key name in the list"},
        {"right = D,", 1, "right: an empty key name"},
        {"jump =  ,", 1, "jump: an empty key name"},
        {"jump = m", 1, "jump: M mutes the sound and cannot be bound"},
        {"jump = J, P", 1, "jump: P pauses the game and cannot be bound"},
        {"left = pause", 1, "left: Pause pauses the game and cannot be bound"},
        {"jump = Escape", 1, "jump: Escape pauses the game and cannot be bound"},
        {"language = fr", 1, "language wants auto, en or ja, not 'fr'"},
        {"right = F11", 1, "right: F11 toggles fullscreen and cannot be bound"},
        {"jump = f12", 1, "jump: F12 takes a screenshot and cannot be bound"},
        // A key may serve one action; a default gives way to the file's line.
        {"jump = Left", 1, "jump: Left is bound to left already"},
        {"\nright = Space, D", 2, "right: Space is bound to jump already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const Settings s = Parse(c.text, problems);
        // Stops the test when the count is wrong, since problems[0] is read below.
        ASSERT_EQ(problems.size(), 1u);
        const std::string where = "my.ini:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(problems[0].rfind(where, 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        // Each message has to stay on one line even when it quotes the faulty text; the case with
        // control bytes expects them written out as \x01\x02.
        EXPECT_EQ(problems[0].find('\n'), std::string::npos);
        // A list is taken whole or not at all: "jump = J, P" is refused for P and must not leave J
        // bound either.
        EXPECT_TRUE(s == Settings{}) << "a line at fault changed a setting";
    }
}

TEST(Settings, OnlyTheLinesAtFaultAreSkipped) {
    std::vector<std::string> problems;
    const Settings s = Parse(
        "scale = 4\n"
        "music_volume = 300\n"
        "effects_volume = 20\n"
        "left = A\n"
        "right = A   # A steps left already\n"
        "music_volume = 60\n",
        problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("my.ini:2: music_volume", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1], "my.ini:5: right: A is bound to left already");
    EXPECT_EQ(s.scale, 4);
    EXPECT_EQ(s.musicVolume, 60);
    EXPECT_EQ(s.effectsVolume, 20);
    EXPECT_EQ(s.keys.For(Key::Left), std::vector<int>{Code("A")});
    // With its only line refused, right falls back to its default keys and is not left without
    // any.
    EXPECT_EQ(s.keys.For(Key::Right), KeyBindings{}.For(Key::Right));
}

// Two actions swapped between them is no clash: each line is judged against the final
// bindings, not against what stood while it was read.
TEST(Settings, SwappedKeysAreNoClash) {
    std::vector<std::string> problems;
    // Either line alone would clash with the other action's default key, as "jump = Left" does in
    // the table of faults. Only together do they leave each key with one action.
    const Settings s = Parse("left = Right\nright = Left\n", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(s.keys.For(Key::Left), std::vector<int>{Code("Right")});
    EXPECT_EQ(s.keys.For(Key::Right), std::vector<int>{Code("Left")});
}

TEST(Settings, AFileOfJunkGivesTenLinesAndACount) {
    std::string junk;
    // No line holds an equals sign, so each of the 25 is a fault of its own.
    for (int i = 0; i < 25; ++i) junk += "nonsense " + std::to_string(i) + "\n";
    std::vector<std::string> problems;
    Parse(junk, problems);
    // Ten messages for single lines and one closing count: 25 - 10 = 15 lines are left for the
    // last entry.
    ASSERT_EQ(problems.size(), 11u);
    EXPECT_EQ(problems[9].rfind("my.ini:10: ", 0), 0u) << problems[9];
    EXPECT_EQ(problems[10], "my.ini: 15 more lines are at fault and skipped");
}

// Googletest builds a new fixture for each test, so neither the folder nor the list of problems
// carries over from one test to the next.
class SettingsFile : public ::testing::Test {
   protected:
    std::string P(const char* name) const { return (dir.path / name).string(); }
    // Clears the list first, so the count checked after a call belongs to that load alone, even
    // when a test loads several files in a row.
    Settings Load(const std::string& path, bool mustExist = false) {
        problems.clear();
        return LoadSettings(path, mustExist, problems);
    }
    TempDir dir{"settings"};
    std::vector<std::string> problems;
};

TEST_F(SettingsFile, MissingFileIsNoFaultUnlessItWasNamed) {
    EXPECT_TRUE(Load(P("none.ini")) == Settings{});
    EXPECT_TRUE(problems.empty());
    // The same missing path again, now with mustExist set: the settings are still the defaults,
    // and only the message is new.
    EXPECT_TRUE(Load(P("none.ini"), true) == Settings{});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "cannot read the settings " + P("none.ini") + ": no such file");
}

TEST_F(SettingsFile, AGoodFileIsReadWithItsNameInEveryMessage) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(P("z.ini")) << "effects_volume = 30\nfullscreen = sometimes\n";
    const Settings s = Load(P("z.ini"));
    EXPECT_EQ(s.effectsVolume, 30);
    ASSERT_EQ(problems.size(), 1u);
    // Messages carry the full path as it was passed in, not just the file's name.
    EXPECT_EQ(problems[0].rfind(P("z.ini") + ":2: fullscreen", 0), 0u) << problems[0];
}

// A folder, a pipe that nobody writes to or a huge file is refused in one line, at once and
// unread.
TEST_F(SettingsFile, WhatCannotBeReadGivesOneLineAndTheDefaults) {
    fs::create_directory(P("folder.ini"));
    // Opening a pipe for reading normally blocks until somebody opens it for writing. A loader
    // that opened it without checking its kind first would hang the test here.
    ASSERT_EQ(mkfifo(P("pipe.ini").c_str(), 0600), 0);
    {
        // The block closes the stream before the file is resized. Its first line is a good one, so
        // a loader that read only the beginning would return scale 2 and fail the comparison with
        // the defaults.
        std::ofstream big(P("big.ini"));
        big << "scale = 2\n";
    }
    // The wide type is needed because 3 << 30, which is 3 GiB, does not fit a 32-bit int.
    fs::resize_file(P("big.ini"), std::uintmax_t{3} << 30);  // sparse: takes no disk
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"folder.ini", "it is a folder, not a regular file"},
        {"pipe.ini", "it is a pipe, not a regular file"},
        {"big.ini", "it is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(Load(P(c.file)) == Settings{});
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], "cannot read the settings " + P(c.file) + ": " + c.says);
    }
    if (geteuid() != 0) {  // root reads whatever the permissions say
        std::ofstream(P("locked.ini")) << "scale = 2\n";
        fs::permissions(P("locked.ini"), fs::perms::none);
        EXPECT_TRUE(Load(P("locked.ini")) == Settings{});
        ASSERT_EQ(problems.size(), 1u);
        // Only the file's name is looked for; the wording of the reason is left open in this case.
        EXPECT_NE(problems[0].find("locked.ini"), std::string::npos);
    }
}

// The player's file lies in their settings folder, as the gamepad mappings do.
TEST_F(SettingsFile, ThePlayersFileIsInTheirSettingsFolder) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // are used afterwards only to tell a variable that was unset from one that was set.
    const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
    setenv("HOME", P("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", P("cfg").c_str(), 1);
    // XDG_CONFIG_HOME wins while both variables are set; HOME with .config is used once it is
    // gone.
    EXPECT_EQ(PlayersSettingsPath(), P("cfg") + "/zorvath/zorvath.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PlayersSettingsPath(), P("home") + "/.config/zorvath/zorvath.ini");
    // The environment belongs to the whole process, so it is put back for later tests, and a
    // variable that was unset is unset again, not made empty. The checks above are EXPECT and not
    // ASSERT, so a failure there cannot skip this.
    oldXdg ? setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    oldHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

// --scale over the file's scale over the window's own choice; the rest comes from the file.
TEST(Settings, TheCommandLineWinsOverTheFileWhichWinsOverTheDefault) {
    const struct {
        const char* file;
        std::vector<const char*> args;
        // 0 means that neither the command line nor the file gave a usable scale, which leaves the
        // choice to the window.
        int scale;
    } cases[] = {
        {"", {}, 0},
        {"scale = 3", {}, 3},
        {"scale = 3", {"--scale", "2"}, 2},
        {"", {"--scale", "5"}, 5},
        {"scale = 0", {}, 0},  // refused: the window chooses
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> problems;
        const Settings s = ParseSettings(c.file, "f", problems);
        // The first entry stands for the program's name, as in main; the options follow it.
        std::vector<char*> argv{const_cast<char*>("zorvath")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        const Options o = ParseOptions(static_cast<int>(argv.size()), argv.data());
        // With "scale = 3" in the file and "--scale 2" in the arguments the result is 2; without
        // the arguments the file's 3 has to come through.
        EXPECT_EQ(WindowOptions(s, o.scale, 0).scale, c.scale);
    }
    std::vector<std::string> problems;
    const Settings s = ParseSettings(
        "fullscreen = yes\ninteger_scaling = no\npause_on_focus_loss = off\njump = J\n", "f",
        problems);
    // The last argument comes out as the clock's start: 77 here is an arbitrary value that is easy
    // to recognise.
    const SdlOptions so = WindowOptions(s, 0, 77);
    EXPECT_TRUE(so.fullscreen);
    EXPECT_FALSE(so.integerScaling);
    EXPECT_FALSE(so.pauseOnFocusLoss);
    EXPECT_EQ(so.clockStart, 77u);
    EXPECT_EQ(so.keys.For(Key::Space), std::vector<int>{Code("J")});
    // Each of the three switches above was set against its default, so this shows that the values
    // really came from the file.
    const SdlOptions plain = WindowOptions(Settings{}, 0, 0);
    EXPECT_FALSE(plain.fullscreen);
    EXPECT_TRUE(plain.integerScaling);
    EXPECT_TRUE(plain.pauseOnFocusLoss);
    EXPECT_TRUE(plain.keys == KeyBindings{});
}

// Each name is looked up and the code turned back into a name, so the test covers both directions.
// Case does not matter on the way in, and SDL's own spelling comes out: "SPACE" gives "Space".
TEST(KeyNames, SdlsNamesInAnyCaseAndOurFourForCommaAndHash) {
    const struct {
        const char* name;
        const char* sdlName;  // the key's name as SDL gives it back; null: no such key
    } cases[] = {
        {"Left", "Left"},
        {"left", "Left"},
        {"SPACE", "Space"},
        {"a", "A"},
        {"Keypad 4", "Keypad 4"},
        {"left shift", "Left Shift"},
        {"Comma", ","},
        {"comma", ","},
        {"Hash", "#"},
        {"Keypad Comma", "Keypad ,"},
        {"Keypad Hash", "Keypad #"},
        {"F5", "F5"},
        {"Hyper", nullptr},
        {"", nullptr},
        {"Left  Shift", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<int> code = ScancodeFromName(c.name);
        // ASSERT stops here on a mismatch, so a null sdlName never reaches the comparison below.
        ASSERT_EQ(code.has_value(), c.sdlName != nullptr);
        if (code) {
            EXPECT_EQ(ScancodeName(*code), c.sdlName);
        }
    }
    // The explicit length keeps the zero byte inside the name. A lookup that treated the view as a
    // C string would stop at that byte and wrongly find the key A.
    EXPECT_FALSE(ScancodeFromName(std::string_view("A\0B", 3)).has_value());
    EXPECT_EQ(ScancodeName(-1), "");
    // One past the last valid code. Together with -1 it covers both ends of the range, and both
    // must give an empty name, not a read outside the table.
    EXPECT_EQ(ScancodeName(kScancodeCount), "");
}

// Every setting is told of in --help, the manual page and the README.
TEST(Settings, EverySettingIsDocumented) {
    const std::string page = testing::ReadAll(fs::path(ZORVATH_SOURCE_DIR) / "docs/zorvath.6");
    const std::string readme = testing::ReadAll(fs::path(ZORVATH_SOURCE_DIR) / "README.md");
    const std::string usage = Usage();
    // Going through the program's own list means that a setting added there without its
    // documentation fails here with no change to the test.
    for (std::string_view name : kSettingNames) {
        const std::string line = std::string(name) + " = ";
        SCOPED_TRACE(line);
        EXPECT_NE(usage.find(line), std::string::npos) << "not in --help";
        // In the manual's source, .BI sets its arguments in bold and italic by turns, and the
        // quotes keep the blanks around the equals sign. For scale the text looked for is .BI
        // scale " = .
        EXPECT_NE(page.find(".BI " + std::string(name) + " \" = "), std::string::npos)
            << "not in the manual page";
        EXPECT_NE(readme.find(line), std::string::npos) << "not in the README";
        // And the file takes it.
        std::vector<std::string> problems;
        // 1 is not a good value for every setting: language refuses it. That is why only the
        // message about an unknown setting counts as a failure below.
        ParseSettings(line + "1", "f", problems);
        for (const auto& p : problems) EXPECT_EQ(p.find("unknown setting"), std::string::npos) << p;
    }
}

// Runs of the program with the player's settings folder in a temporary one.
class SettingsRun : public ::testing::Test {
   protected:
    std::string P(const std::string& name) const { return (dir.path / name).string(); }
    // Makes the parent folders too, so a test can write "config/zorvath/zorvath.ini" directly.
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(P(name)).parent_path());
        std::ofstream(P(name)) << text;
    }
    // Exit code and stderr; the best distance starts afresh each run.
    testing::Outcome Run(const std::string& args, const std::string& env = "") const {
        fs::remove_all(P("data"));
        // XDG_CONFIG_HOME and HOME point into the test's folder, so the tester's own settings are
        // not picked up. The env text comes before the program, so it may hold more variables and
        // also end in a command that wraps the program. err.txt is overwritten by each run and
        // holds the latest one's output.
        const std::string cmd = "env XDG_CONFIG_HOME=" + P("config") + " HOME=" + P("home") + " " +
                                env + " " + ZORVATH_BINARY + " --data-dir " + P("data") + " " +
                                args + " 2>" + P("err.txt");
        const int status = std::system(cmd.c_str());
        // -1 stands for a shell that did not exit normally, so it cannot be mistaken for a real
        // exit code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadAll(P("err.txt"))};
    }
    // The seed and the number of games are fixed, so two traces can differ only through the
    // arguments passed in. The text is returned, which lets the next run overwrite t.jsonl.
    std::string Trace(const std::string& args) const {
        const testing::Outcome o =
            Run("--headless --games 1 --seed 5 --trace " + P("t.jsonl") + " " + args);
        EXPECT_EQ(o.code, 0) << o.err;
        return testing::ReadAll(P("t.jsonl"));
    }
    // Frames of play in which the game read Left and Right held.
    static std::pair<int, int> Steered(const std::string& trace) {
        std::pair<int, int> n{0, 0};
        for (const auto& l : testing::Lines(trace)) {
            if (testing::Ev(l) != "frame") continue;
            // The comparison adds 0 or 1, so each frame counts once per direction; a frame with
            // both held counts in both.
            n.first += testing::Int(l, "left") != 0;
            n.second += testing::Int(l, "right") != 0;
        }
        return n;
    }
    // Start, a step left, a step right, and Space once the game is over.
    static std::string Timeline(const std::string& left, const std::string& right) {
        // Left is held from 1000 to 1200 and right from 2000 to 2200, so the two never overlap.
        // Only the names of the steering keys vary; Space is the same in every timeline.
        return "0 space down\n700 space up\n1000 " + left + " down\n1200 " + left + " up\n" +
               "2000 " + right + " down\n2200 " + right + " up\n40000 space down\n";
    }

    TempDir dir{"settings_run"};
};

// A key bound to an action does what the arrow did, and the arrow no longer does.
TEST_F(SettingsRun, ABoundKeyActsAsTheArrowItReplaces) {
    Write("arrows.txt", Timeline("left", "right"));
    // The two letters are written in different cases on purpose of the check: both have to match
    // the bindings A and D.
    Write("letters.txt", Timeline("key A", "key d"));
    Write("wasd.ini", "left = A\nright = D\n");
    const std::string byArrows = Trace("--input " + P("arrows.txt"));
    const std::string byLetters =
        Trace("--input " + P("letters.txt") + " --settings " + P("wasd.ini"));
    const std::string lettersUnbound = Trace("--input " + P("letters.txt"));
    const std::string arrowsUnbound =
        Trace("--input " + P("arrows.txt") + " --settings " + P("wasd.ini"));
    const auto steered = Steered(byArrows);
    // Without these two checks, the comparison of whole traces below would also pass for two games
    // in which nobody steered.
    EXPECT_GE(steered.first, 2);
    EXPECT_GE(steered.second, 2);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing two whole traces.
    EXPECT_TRUE(byLetters == byArrows) << "A and D should play as Left and Right did";
    EXPECT_EQ(Steered(lettersUnbound), std::make_pair(0, 0)) << "A steers only when bound";
    EXPECT_EQ(Steered(arrowsUnbound), std::make_pair(0, 0)) << "the arrows are bound no more";
    // Neither run steers and both share the seed, so ignored key presses must leave no mark
    // anywhere in the trace.
    EXPECT_TRUE(arrowsUnbound == lettersUnbound);
}

// What a recording holds is what the game read, so it replays the same game whatever keys
// the replaying player has bound.
TEST_F(SettingsRun, AReplayDoesNotDependOnTheBindings) {
    Write("letters.txt", Timeline("key A", "key D"));
    Write("wasd.ini", "left = A\nright = D\n");
    // These bindings turn left and right around and move jump, so a replay that passed the
    // recorded input through them would play another game.
    Write("swapped.ini", "left = Right\nright = Left\njump = J\n");
    const std::string recorded = Trace("--input " + P("letters.txt") + " --settings " +
                                       P("wasd.ini") + " --record " + P("r.rec"));
    // A recording without steering would replay alike under any bindings and prove nothing, so the
    // test stops here.
    ASSERT_GE(Steered(recorded).first, 2);
    // The empty string replays with no --settings at all, the other with the swapped keys.
    for (const std::string& settings : {std::string(), " --settings " + P("swapped.ini")}) {
        SCOPED_TRACE(settings);
        const testing::Outcome o =
            Run("--headless --replay " + P("r.rec") + " --trace " + P("t.jsonl") + settings);
        EXPECT_EQ(o.code, 0) << o.err;
        // The replay has overwritten t.jsonl by now; the first trace survives in memory.
        EXPECT_TRUE(testing::ReadAll(P("t.jsonl")) == recorded) << "the replay played another game";
    }
}

// A headless run plays the same on every machine: it reads the player's file only when told
// to, and a line at fault in a file it reads costs one line and nothing else.
TEST_F(SettingsRun, AHeadlessRunReadsOnlyTheFileItIsGiven) {
    Write("letters.txt", Timeline("key A", "key D"));
    // This is the path a player's own file has under the config folder that Run sets. The third
    // line is at fault, so reading the file would show on stderr as well as in the steering.
    Write("config/zorvath/zorvath.ini", "left = A\nright = D\nnonsense\n");
    const std::string plain = Trace("--input " + P("letters.txt"));
    EXPECT_EQ(testing::ReadAll(P("err.txt")).find("zorvath.ini"), std::string::npos);
    EXPECT_EQ(Steered(plain), std::make_pair(0, 0)) << "the player's bindings were read";

    const std::string told =
        Trace("--input " + P("letters.txt") + " --settings " + P("config/zorvath/zorvath.ini"));
    // Trace leaves the stderr of its run in err.txt, so this is the output of the run that was
    // told to read the file.
    const std::string err = testing::ReadAll(P("err.txt"));
    EXPECT_NE(err.find("zorvath: " + P("config/zorvath/zorvath.ini") + ":3: expected"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2)
        << "the line at fault and the fps: " << err;
    // The two good lines still take effect although the third was refused.
    EXPECT_GE(Steered(told).first, 2);

    const testing::Outcome missing =
        Run("--headless --games 1 --input " + P("letters.txt") + " --settings " + P("no.ini"));
    // A named file that is missing costs a message but not the run: the game is played and the
    // exit code stays 0.
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.err.find("cannot read the settings " + P("no.ini") + ": no such file"),
              std::string::npos)
        << missing.err;
}

// The window reads the player's own file (or the one named) before it opens. It runs under
// SDL's dummy drivers until the interrupt closes it.
TEST_F(SettingsRun, TheWindowReadsThePlayersFileOrTheOneNamed) {
    Write("config/zorvath/zorvath.ini", "# mine\nscale = 99\n");
    Write("other.ini", "music_volume = 300\n");
    // The text ends in a command, timeout, which Run puts in front of the program; it sends the
    // interrupt after 2 seconds. The exit code seen is then that of timeout, so the test looks
    // only at stderr.
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT 2";
    const testing::Outcome own = Run("", env);
    EXPECT_NE(own.err.find("zorvath: " + P("config/zorvath/zorvath.ini") + ":2: scale wants"),
              std::string::npos)
        << own.err;
    const testing::Outcome named = Run("--settings " + P("other.ini"), env);
    EXPECT_NE(named.err.find("zorvath: " + P("other.ini") + ":1: music_volume wants"),
              std::string::npos)
        << named.err;
    // The named file replaces the player's own and is not added to it. The faulty zorvath.ini is
    // still in place, so reading it would have put its name on stderr.
    EXPECT_EQ(named.err.find("zorvath.ini"), std::string::npos) << named.err;
}

}  // namespace
}  // namespace zv
