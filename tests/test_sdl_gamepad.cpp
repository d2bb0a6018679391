// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Gamepads through the real backend, on SDL's virtual joysticks (no hardware needed): a pad
// with a mapping steers with its d-pad and left stick and jumps with its face buttons,
// shoulder buttons and Start; unplugged it rests, and plugged back in it reads again. And
// where mappings come from: the player's file, SDL_GAMECONTROLLERCONFIG, SDL itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/backend.h"
#include "harness/recording.h"
#include "input/joystk.h"
#include "man_fixture.h"
#include "platform/backend.h"
#include "trace_lines.h"
#include "zorvath_run.h"

namespace zv::testing {
namespace {

// The virtual pad's wiring. Its stick is on axis 1 while axis 0 is held at its minimum, as
// a throttle might be: read raw, the pad would seem pushed hard left.
constexpr const char* kBindings =
    "leftx:a1,lefty:a2,lefttrigger:a3,righttrigger:a4,"
    "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
    "a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,start:b6,"
    "back:b7,guide:b8,leftstick:b9,rightstick:b10,";
std::string PadLine(const std::string& guid) {
    return guid + ",Zorvath test pad," + kBindings;
}

enum Button { kA, kB, kX, kY, kLB, kRB, kStart, kBack, kGuide, kLeftStick, kRightStick };
constexpr int kButtons = 11;

SDL_VirtualJoystickDesc PadDesc(Uint16 type = SDL_JOYSTICK_TYPE_UNKNOWN) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = type;  // unknown: SDL makes up no mapping of its own for it
    d.naxes = 5;
    d.nbuttons = kButtons;
    d.nhats = 1;
    d.vendor_id = 0x1209;
    d.product_id = 0x7a76;
    d.name = "Zorvath test pad";
    return d;
}

std::string GuidOf(int index) {
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    return guid;
}

// The real backend with one virtual joystick that the test plugs, unplugs and moves.
class VirtualPad : public ::testing::Test {
   protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        dir = FreshTempDir("pad");
        be = MakeSdlBackend(SdlOptions{});
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << SDL_GetError();
    }
    void TearDown() override {
        Unplug();
        be.reset();
        std::filesystem::remove_all(dir);
    }

    void Plug(const SDL_VirtualJoystickDesc& desc) {
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, -32768), 0);
        for (int a = 3; a < desc.naxes; ++a) SDL_JoystickSetVirtualAxis(stick, a, -32768);
    }
    void Unplug() {
        if (stick != nullptr) SDL_JoystickClose(stick);
        stick = nullptr;
        if (index >= 0) {
            ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
        }
        index = -1;
    }

    // Writes `lines` as the player's mapping file and loads it; returns what the game says.
    std::string LoadMappings(const std::vector<std::string>& lines) {
        mappingFile = (dir / "gamecontrollerdb.txt").string();
        std::ofstream out(mappingFile, std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
        out.close();
        return AddPadMappings(mappingFile);
    }

    void Stick(Sint16 x) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 1, x), 0); }
    void Hat(Uint8 h) { ASSERT_EQ(SDL_JoystickSetVirtualHat(stick, 0, h), 0); }
    void Hold(std::vector<int> held) {
        for (int b = 0; b < kButtons; ++b) {
            const bool down = std::find(held.begin(), held.end(), b) != held.end();
            ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? SDL_PRESSED : SDL_RELEASED), 0);
        }
    }

    std::filesystem::path dir;
    std::string mappingFile;
    std::unique_ptr<Backend> be;
    int index = -1;
    SDL_Joystick* stick = nullptr;
    JoyStk joy;
};

// The test pad with its mapping in the player's file, at rest when the game loads.
class SdlGamepad : public VirtualPad {
   protected:
    void SetUp() override {
        VirtualPad::SetUp();
        Plug(PadDesc());
        ASSERT_FALSE(SDL_IsGameController(index));
        ASSERT_EQ(LoadMappings({PadLine(GuidOf(index))}), "");
        ASSERT_TRUE(SDL_IsGameController(index));
    }
};

TEST_F(SdlGamepad, DpadSteersAndWinsOverTheStick) {
    ASSERT_TRUE(joy.JoyInit(*be));
    const struct {
        const char* what;
        Uint8 hat;
        Sint16 stick;
        std::int16_t code;
    } cases[] = {
        {"d-pad left", SDL_HAT_LEFT, 0, kJoyLeft},
        {"d-pad right", SDL_HAT_RIGHT, 0, kJoyRight},
        {"d-pad up and left", SDL_HAT_LEFTUP, 0, kJoyLeft},
        {"d-pad down and right", SDL_HAT_RIGHTDOWN, 0, kJoyRight},
        {"d-pad up", SDL_HAT_UP, 0, kJoyNone},
        {"d-pad down", SDL_HAT_DOWN, 0, kJoyNone},
        {"d-pad left, stick right", SDL_HAT_LEFT, 32767, kJoyLeft},
        {"d-pad right, stick left", SDL_HAT_RIGHT, -32768, kJoyRight},
        {"d-pad up, stick left", SDL_HAT_UP, -32768, kJoyLeft},
        {"d-pad let go", SDL_HAT_CENTERED, 0, kJoyNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hat(c.hat);
        Stick(c.stick);
        EXPECT_EQ(joy.JoyDir(*be), c.code);
        EXPECT_EQ(joy.JoyBtn, 0);
    }
    // The ends of the range, as a stick pushed all the way would read.
    JoyReading r;
    Hat(SDL_HAT_LEFT);
    ASSERT_TRUE(be->JoyRead(0, r));
    EXPECT_EQ(r.x, 0u);
    Hat(SDL_HAT_RIGHT);
    ASSERT_TRUE(be->JoyRead(0, r));
    EXPECT_EQ(r.x, 65535u);
}

TEST_F(SdlGamepad, StickAroundTheThresholdsOfItsRestPosition) {
    const struct {
        Sint16 rest;
        std::uint32_t restX;
        double right;
        std::int32_t left;
        std::vector<std::pair<Sint16, std::int16_t>> reads;  // stick, expected code
    } cases[] = {
        // Centred: X 32767, thresholds 49150.5 and 16383.5 rounded to the even 16384.
        {0,
         32767,
         49150.5,
         16384,
         {{0, kJoyNone},
          {16383, kJoyNone},
          {16384, kJoyRight},
          {32767, kJoyRight},
          {-16384, kJoyNone},
          {-16385, kJoyLeft},
          {-32768, kJoyLeft}}},
        // Resting a little right when the game loads moves both thresholds with it.
        {2000,
         34767,
         52150.5,
         17384,
         {{2000, kJoyNone},
          {19383, kJoyNone},
          {19384, kJoyRight},
          {-15384, kJoyNone},
          {-15385, kJoyLeft}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rest " + std::to_string(c.rest));
        joy = JoyStk{};
        Stick(c.rest);
        JoyReading r;
        ASSERT_TRUE(be->JoyRead(0, r));
        EXPECT_EQ(r.x, c.restX);
        ASSERT_TRUE(joy.JoyInit(*be));
        EXPECT_DOUBLE_EQ(joy.JoyRightX, c.right);
        EXPECT_EQ(joy.JoyLeftX, c.left);
        for (const auto& [x, code] : c.reads) {
            Stick(x);
            EXPECT_EQ(joy.JoyDir(*be), code) << "stick " << x;
        }
    }
}

TEST_F(SdlGamepad, FaceShoulderAndStartButtonsJumpAndNoOthers) {
    ASSERT_TRUE(joy.JoyInit(*be));
    const struct {
        const char* what;
        std::vector<int> held;
        std::int16_t buttons;
    } cases[] = {
        {"A", {kA}, 1},
        {"B", {kB}, 1},
        {"X", {kX}, 1},
        {"Y", {kY}, 1},
        {"left shoulder", {kLB}, 1},
        {"right shoulder", {kRB}, 1},
        {"Start", {kStart}, 1},
        {"all seven", {kA, kB, kX, kY, kLB, kRB, kStart}, 7},
        {"Back", {kBack}, 0},
        {"Guide", {kGuide}, 0},
        {"stick clicks", {kLeftStick, kRightStick}, 0},
        {"A with Back", {kA, kBack}, 1},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.held);
        EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
        EXPECT_EQ(joy.JoyBtn, c.buttons);
    }
    // Neither the d-pad's up and down nor the triggers jump.
    Hat(SDL_HAT_UP);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 3, 32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 4, 32767), 0);
    EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
    EXPECT_EQ(joy.JoyBtn, 0);
}

TEST_F(SdlGamepad, UnpluggedItRestsAndPluggedBackInItReadsAgain) {
    ASSERT_TRUE(joy.JoyInit(*be));
    Stick(-32768);
    Hold({kA});
    ASSERT_EQ(joy.JoyDir(*be), kJoyLeft);
    ASSERT_EQ(joy.JoyBtn, 1);

    Unplug();
    JoyReading r;
    EXPECT_FALSE(be->JoyRead(0, r));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
        EXPECT_EQ(joy.JoyBtn, 0);
    }

    Plug(PadDesc());
    Hat(SDL_HAT_RIGHT);
    Hold({kStart});
    EXPECT_TRUE(be->JoyRead(0, r));
    EXPECT_EQ(joy.JoyDir(*be), kJoyRight);
    EXPECT_EQ(joy.JoyBtn, 1);
    // Still through its mapping, and still against the thresholds of the first probe.
    Hat(SDL_HAT_CENTERED);
    Stick(16383);
    EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
    Stick(16384);
    EXPECT_EQ(joy.JoyDir(*be), kJoyRight);
}

TEST_F(SdlGamepad, PluggedInAfterLoadItIsNotNoticed) {
    Unplug();
    ASSERT_FALSE(joy.JoyInit(*be));
    Plug(PadDesc());
    Hat(SDL_HAT_LEFT);
    Hold({kA});
    EXPECT_EQ(joy.JoyDir(*be), kJoyNone);
    EXPECT_EQ(joy.JoyBtn, 0);
}

// ---- Where mappings come from ----

class ControllerMappings : public VirtualPad {};

TEST_F(ControllerMappings, SdlsOwnMappingMakesAPadWithoutAnyLine) {
    // SDL maps a virtual gamepad by itself, as it maps the pads of its built-in list: its
    // buttons in SDL's order, so the d-pad's left is button 13.
    SDL_VirtualJoystickDesc desc = PadDesc(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.nhats = 0;
    Plug(desc);
    ASSERT_TRUE(SDL_IsGameController(index));
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0), 0);
    ASSERT_TRUE(joy.JoyInit(*be));
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED), 0);
    EXPECT_EQ(joy.JoyDir(*be), kJoyLeft);
    EXPECT_EQ(joy.JoyBtn, 1);
}

TEST_F(ControllerMappings, EnvironmentMappingIsTakenAndWinsOverTheFile) {
    Plug(PadDesc());
    const std::string guid = GuidOf(index);
    Unplug();
    be.reset();
    // The file puts the stick on the throttle's axis 0; the environment on axis 1.
    setenv("SDL_GAMECONTROLLERCONFIG", PadLine(guid).c_str(), 1);
    be = MakeSdlBackend(SdlOptions{});
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    Plug(PadDesc());
    EXPECT_TRUE(SDL_IsGameController(index));
    ASSERT_EQ(LoadMappings({guid + ",Zorvath test pad,leftx:a0,a:b0,"}), "");
    Stick(0);
    ASSERT_TRUE(joy.JoyInit(*be));
    EXPECT_DOUBLE_EQ(joy.JoyRightX, 49150.5);
    Stick(32767);
    EXPECT_EQ(joy.JoyDir(*be), kJoyRight);
}

TEST_F(ControllerMappings, FileLinesThatCountAndLinesThatAreSkipped) {
    Plug(PadDesc());
    const std::string guid = GuidOf(index);
    const std::string line = PadLine(guid);
    const auto one = [](const std::string& why) {
        return ": line 1 is not a mapping line (" + why + ") and was skipped";
    };
    const std::string inName = "the name holds platform:, which belongs in a field of its own";
    const struct {
        const char* what;
        std::vector<std::string> lines;
        bool mapped;
        std::string message;  // what follows the file's name; "" for none
    } cases[] = {
        {"a line of our own", {line}, true, ""},
        {"comments, blank lines and a line for Linux",
         {"# my pads", "", "   ", line + "platform:Linux,"},
         true,
         ""},
        {"only for another system", {line + "platform:Windows,"}, false, ""},
        {"Windows line carriage returns", {line + "\r"}, true, ""},
        {"half axes, a reversed axis, a hint, no comma at the end",
         {guid + ",Zorvath test pad,+leftx:+a1,-leftx:-a1~,a:b0,dpleft:h0.8,"
                 "hint:SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,platform:Linux"},
         true,
         ""},
        {"a stray line before the good one",
         {"# pads", "not a mapping", line},
         true,
         ": line 2 is not a mapping line (it does not start with a GUID) and was skipped"},
        {"three faults",
         {line, "0300,short guid,a:b0,", "zzzz" + guid.substr(4) + ",x,a:b0,", guid},
         true,
         ": line 2 (it does not start with a GUID) and 2 more lines are not mapping lines and "
         "were skipped"},
        // SDL takes these as they are and drops their inputs only when a pad is opened.
        {"inputs no gamepad has",
         {guid + ",Name,zzz:qqq,"},
         false,
         one("'zzz' is no input of a gamepad")},
        {"a button on nothing a pad has",
         {guid + ",Name,a:qqq,"},
         false,
         one("'qqq' is not bN, aN or hN.M")},
        {"a field without a value",
         {guid + ",Name,a:b0,leftx,"},
         false,
         one("'leftx' is not written input:value")},
        {"no inputs", {guid + ",Name,"}, false, one("it maps no input")},
        {"a button on nothing in a line for Linux",
         {guid + ",Name,a:qqq,platform:Linux,"},
         false,
         one("'qqq' is not bN, aN or hN.M")},
        {"inputs no gamepad has in a line for another system",
         {guid + ",Name,zzz:qqq,platform:Windows,"},
         false,
         ""},
        {"a junk line after a good one keeps the good one",
         {line, guid + ",Name,zzz:qqq,"},
         true,
         ": line 2 is not a mapping line ('zzz' is no input of a gamepad) and was skipped"},
        // A platform in the name is none: SDL's own file reader would take it for one.
        {"another system in the name of a line for this one",
         {guid + ",Pad platform:Windows," + kBindings + "platform:Linux,"},
         false,
         one(inName)},
        {"this system in the name",
         {"", guid + ",platform:Linux pad," + kBindings},
         false,
         ": line 2 is not a mapping line (" + inName + ") and was skipped"},
    };
    Unplug();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        be.reset();  // a fresh SDL forgets the mappings of the case before
        be = MakeSdlBackend(SdlOptions{});
        Plug(PadDesc());
        const std::string said = LoadMappings(c.lines);
        EXPECT_EQ(said,
                  c.message.empty() ? "" : "the gamepad mappings in " + mappingFile + c.message);
        EXPECT_EQ(SDL_IsGameController(index), c.mapped);
        Unplug();
    }
}

// The checks refuse no line of those SDL itself knows.
TEST_F(ControllerMappings, EveryMappingSdlKnowsPassesTheChecks) {
    std::vector<std::string> lines;
    for (int i = 0; i < SDL_GameControllerNumMappings(); ++i) {
        char* m = SDL_GameControllerMappingForIndex(i);
        ASSERT_NE(m, nullptr);
        lines.emplace_back(m);
        SDL_free(m);
    }
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(LoadMappings(lines), "");
}

// `n` mapping lines for as many pads, each padded in its name to `width` characters.
std::vector<std::string> ManyPads(int n, std::size_t width = 0) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        char guid[33];
        std::snprintf(guid, sizeof guid, "03000000%08x0000%012x", i, i);
        std::string l = std::string(guid) + ",Pad " + std::to_string(i) + ",a:b0,leftx:a0,";
        if (l.size() < width) l.insert(l.find(",a:"), width - l.size(), 'x');
        lines.push_back(l);
    }
    return lines;
}

// Each mapping SDL adds costs more than the one before (it walks its list of them), so a
// file far larger than a real one is refused whole, before any line of it is added.
TEST_F(ControllerMappings, AFileOverTheCapsIsRefusedWholeInOneLine) {
    std::vector<std::string> comments(5000, "# pads");
    comments.push_back(ManyPads(1)[0]);
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string message;  // what follows the file's name; "" for none
    } cases[] = {
        {"5000 lines", ManyPads(5000), ""},
        {"5001 lines", ManyPads(5001), ": it has more than 5000 lines"},
        {"5000 comments and a line", comments, ": it has more than 5000 lines"},
        {"over 1 MiB in 4000 lines", ManyPads(4000, 300), ": it is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        be.reset();
        be = MakeSdlBackend(SdlOptions{});
        const int before = SDL_GameControllerNumMappings();
        EXPECT_EQ(LoadMappings(c.lines),
                  c.message.empty()
                      ? ""
                      : "cannot read the gamepad mappings in " + mappingFile + c.message);
        EXPECT_EQ(SDL_GameControllerNumMappings() - before,
                  c.message.empty() ? static_cast<int>(c.lines.size()) : 0);
    }
}

TEST_F(ControllerMappings, AFileThatCannotBeReadIsOneLineNamingIt) {
    EXPECT_EQ(AddPadMappings((dir / "none" / "gamecontrollerdb.txt").string()), "");
    const std::string folder = (dir / "folder").string();
    std::filesystem::create_directories(folder);
    const std::string huge = (dir / "huge.txt").string();
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, (1u << 20) + 1);
    const std::pair<std::string, std::string> cases[] = {
        {folder, "cannot read the gamepad mappings in " + folder + ": it is not a file"},
        {huge, "cannot read the gamepad mappings in " + huge + ": it is larger than 1 MiB"},
    };
    for (const auto& [path, message] : cases) EXPECT_EQ(AddPadMappings(path), message);
}

// What --list-pads shows is the start of a mapping line that works for the device, whether
// SDL made its GUID from the vendor and product or, lacking those, from its name.
TEST_F(ControllerMappings, AListedJoystickGivesTheStartOfAWorkingMappingLine) {
    SDL_VirtualJoystickDesc nameOnly = PadDesc();
    nameOnly.vendor_id = nameOnly.product_id = 0;
    for (const auto& desc : {PadDesc(), nameOnly}) {
        SCOPED_TRACE(desc.vendor_id == 0 ? "GUID from the name" : "GUID from vendor and product");
        be.reset();
        be = MakeSdlBackend(SdlOptions{});
        Plug(desc);
        auto listed = DescribeJoysticks();
        ASSERT_EQ(listed.size(), 1u);
        const std::string before = "joystick 0 (no mapping: read as a plain joystick): ";
        ASSERT_EQ(listed[0].rfind(before, 0), 0u) << listed[0];
        const std::string start = listed[0].substr(before.size());
        EXPECT_EQ(start.substr(32), ",Zorvath test pad,");
        ASSERT_EQ(LoadMappings({start + kBindings}), "");
        EXPECT_TRUE(SDL_IsGameController(index));
        listed = DescribeJoysticks();
        EXPECT_EQ(listed,
                  std::vector<std::string>{"joystick 0 (a gamepad by its mapping): " + start});
        Unplug();
    }
    EXPECT_TRUE(DescribeJoysticks().empty());
}

// The game itself reads the file from its settings folder at start, and says at most one
// line about it.
TEST_F(ControllerMappings, TheGameReadsTheFileAtStartAndSaysOneLineAboutAFault) {
    be.reset();
    // A recording that ends at once lets the windowed game start up and close by itself.
    const std::string rec = (dir / "short.rec").string();
    {
        HeadlessBackend below;
        Recorder r(below, rec, {std::uint64_t{1}, 0});
        r.JoyCount();
        r.Finish();
    }
    const std::filesystem::path config = dir / "config";
    std::filesystem::create_directories(config / "zorvath");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const struct {
        const char* what;
        const char* text;  // nullptr: no file
        int lines;
    } cases[] = {
        {"no file", nullptr, 0},
        {"a file of comments", "# nothing yet\n", 0},
        {"two bad lines", "one\ntwo\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = config / "zorvath" / "gamecontrollerdb.txt";
        std::filesystem::remove(file);
        if (c.text != nullptr) std::ofstream(file) << c.text;
        const Outcome o = RunZorvath(dir / "data", "--replay " + rec);
        EXPECT_EQ(o.code, 0) << o.err;
        int about = 0;
        for (const auto& l : Lines(o.err)) {
            if (l.find("gamecontrollerdb") == std::string::npos) continue;
            ++about;
            EXPECT_EQ(l, "zorvath: the gamepad mappings in " + file.string() +
                             ": line 1 (it does not start with a GUID) and 1 more line are not "
                             "mapping lines and were skipped");
        }
        EXPECT_EQ(about, c.lines) << o.err;
    }
    unsetenv("XDG_CONFIG_HOME");
    const Outcome listed = RunZorvath(dir / "data", "--list-pads >" + (dir / "out.txt").string());
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(ReadAll((dir / "out.txt").string()), "no joystick found\n");
}

}  // namespace
}  // namespace zv::testing
