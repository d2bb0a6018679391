// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The installed game: `cmake --install` into a folder of its own, the files where a desktop
// looks for them, the installed program finding its data with no help from the environment,
// the validators of the menu entry, metainfo and manual page, what a software store reads in
// them, and one version everywhere.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "as_player.h"
#include "shell/options.h"
#include "trace_lines.h"
#include "xvfb_server.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using zv::testing::ReadAll;

struct Ran {
    int code = -1;
    std::string out;  // stdout and stderr together
};

Ran Shell(const std::string& command, const fs::path& log) {
    const int status = std::system(("(" + command + ") >'" + log.string() + "' 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(log)};
}

// One install per test program: every test reads it, none changes it.
class Installed : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        std::string t = (fs::temp_directory_path() / "zv_install_XXXXXX").string();
        if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = t;
        // Readable by the player that some tests run as.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        dest_ = root_ / "dest";
        install_ = Shell("DESTDIR='" + dest_.string() + "' '" ZORVATH_CMAKE "' --install '" +
                             ZORVATH_BUILD_DIR + "' --prefix /usr",
                         root_ / "install.log");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void SetUp() override { ASSERT_EQ(install_.code, 0) << install_.out; }

    static fs::path Usr(const std::string& rel) { return dest_ / "usr" / rel; }
    static fs::path Program() { return Usr(ZORVATH_INSTALL_BINDIR "/zorvath"); }
    static fs::path Share(const std::string& rel) {
        return Usr(std::string(ZORVATH_INSTALL_SHAREDIR) + "/" + rel);
    }
    // A fresh folder for one run, readable and writable by anyone so the player can use it.
    static fs::path Scratch(const std::string& name) {
        fs::path p = root_ / name;
        fs::create_directories(p);
        fs::permissions(p, fs::perms::all);
        return p;
    }
    // The installed program, started from / with nothing in the environment pointing at
    // its data; its record goes to the data home given.
    static Ran RunInstalled(const fs::path& dataHome, const std::string& args,
                            const std::string& extraEnv = "", bool asPlayer = false) {
        std::string program = "'" + Program().string() + "'";
        if (asPlayer) program = zv::testing::AsPlayer(program);
        return Shell("cd / && env -u ZORVATH_DATA_DIR HOME='" + dataHome.string() +
                         "' XDG_DATA_HOME='" + dataHome.string() + "' " + extraEnv + " " + program +
                         " " + args,
                     dataHome / "run.log");
    }

    static inline fs::path root_, dest_;
    static inline Ran install_;
};

TEST_F(Installed, EveryFileIsWhereADesktopLooks) {
    struct Want {
        fs::path path;
        bool executable;
    };
    std::vector<Want> want = {
        {Program(), true},
        {Share("applications/" ZORVATH_APP_ID ".desktop"), false},
        {Share("metainfo/" ZORVATH_APP_ID ".metainfo.xml"), false},
        {Usr(ZORVATH_INSTALL_MANDIR "/man6/zorvath.6"), false},
    };
    // The shared pictures and sounds, and each language's pictures in their own folder.
    const fs::path assets = fs::path(ZORVATH_SOURCE_DIR) / "assets";
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        if (e.is_regular_file()) {
            want.push_back({Usr(ZORVATH_INSTALL_DATADIR) / fs::relative(e.path(), assets), false});
        }
    }
    for (const Want& w : want) {
        EXPECT_TRUE(fs::is_regular_file(w.path)) << w.path;
        const bool x =
            (fs::status(w.path).permissions() & fs::perms::others_exec) != fs::perms::none;
        EXPECT_EQ(x, w.executable) << w.path;
    }
    EXPECT_GT(want.size(), 20u) << "the pictures and sounds were not found in assets/";
}

// A PNG's width and height, from its header.
std::pair<int, int> PngSize(const fs::path& p) {
    const std::string b = ReadAll(p);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR"))
        return {-1, -1};
    auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

class InstalledIcon : public Installed, public ::testing::WithParamInterface<int> {};

TEST_P(InstalledIcon, HasTheSizeOfItsFolder) {
    const int size = GetParam();
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = Share("icons/hicolor/" + dim + "/apps/zorvath.png");
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon, ::testing::Values(ZORVATH_ICON_SIZES));

TEST_F(Installed, DesktopEntryNamesTheInstalledProgramAndIcon) {
    const std::string entry = ReadAll(Share("applications/" ZORVATH_APP_ID ".desktop"));
    EXPECT_NE(entry.find("\nExec=zorvath\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=zorvath\n"), std::string::npos) << entry;
    const std::string meta = ReadAll(Share("metainfo/" ZORVATH_APP_ID ".metainfo.xml"));
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" ZORVATH_APP_ID ".desktop</launchable>"),
              std::string::npos);
}

std::string Trim(const std::string& s) {
    const size_t from = s.find_first_not_of(" \t");
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// The keys of a desktop entry's [Desktop Entry] group and their values.
std::map<std::string, std::string> EntryKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inGroup && eq != std::string::npos)
            keys[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
    return keys;
}

// Whether `s` holds kana or kanji: in UTF-8, U+3000 to U+9FFF begin with a byte E3 to E9.
bool HasJapanese(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xE3 && b <= 0xE9;
    });
}

TEST_F(Installed, DesktopEntryIsInJapaneseTooAndNamesTheWindowClass) {
    auto keys = EntryKeys(ReadAll(Share("applications/" ZORVATH_APP_ID ".desktop")));
    for (const std::string key : {"Name", "GenericName", "Comment", "Keywords"}) {
        EXPECT_FALSE(keys[key].empty()) << "no " << key;
        const std::string ja = key + "[ja]";
        EXPECT_TRUE(HasJapanese(keys[ja])) << "no Japanese in " << ja << "=" << keys[ja];
    }
    // SDL names the window's class after the program.
    EXPECT_EQ(keys["StartupWMClass"], Program().filename().string());
}

// A desktop ties the running game to its menu entry (the dock's icon and name) by the class
// of its window.
TEST_F(Installed, DesktopEntryNamesTheClassOfTheRealWindow) {
    if (!zv::testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    zv::testing::XvfbServer server;
    ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
    const fs::path home = Scratch("window");
    const pid_t game =
        zv::testing::Spawn({Program().string(), "--scale", "1"},
                           {"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11",
                            "SDL_AUDIODRIVER=dummy", "HOME=" + home.string(),
                            "XDG_DATA_HOME=" + home.string(), "XDG_CONFIG_HOME=" + home.string()});
    std::string title, windowClass;
    ::Window w = 0;
    for (int i = 0; i < 100 && w == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        w = zv::testing::FindWindowTitled(server.D(), "Zorvath", title);
    }
    XClassHint hint{};
    if (w != 0 && XGetClassHint(server.D(), w, &hint) != 0) {
        windowClass = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    ::kill(game, SIGTERM);
    zv::testing::WaitExit(game);
    ASSERT_NE(w, 0u) << "no game window appeared";
    const auto keys = EntryKeys(ReadAll(Share("applications/" ZORVATH_APP_ID ".desktop")));
    const auto wmClass = keys.find("StartupWMClass");
    ASSERT_NE(wmClass, keys.end()) << "the desktop entry has no StartupWMClass";
    EXPECT_EQ(wmClass->second, windowClass);
}

TEST_F(Installed, RunsHeadlessFindingItsDataAndKeepsNoOnesRecord) {
    const fs::path home = Scratch("home");
    const Ran r = RunInstalled(home, "--headless --games 2 --input random:1 --seed 3");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("zorvath: 2 games"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(home / "zorvath")) << "a headless run kept a record of its own";
    // Even root, who could write there, leaves the package's folder alone.
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(Program().parent_path()))
        beside.push_back(e.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"zorvath"});
}

// The record of a game played in the window (a recorded one, replayed on SDL's dummy driver)
// goes to the player's own data folder, and is the player's.
TEST_F(Installed, AnOrdinaryPlayersRecordGoesToTheirDataFolder) {
    if (const std::string why = zv::testing::CannotBecomePlayer(); !why.empty()) {
        GTEST_SKIP() << "cannot run as an ordinary player: " << why;
    }
    const fs::path home = Scratch("player"), work = Scratch("player-run");
    { std::ofstream(work / "start.timeline") << "0 space down\n"; }
    fs::permissions(work / "start.timeline", fs::perms::all);
    const std::string game = (work / "game.rec").string();
    const Ran recorded = RunInstalled(home,
                                      "--headless --games 1 --seed 4 --input '" +
                                          (work / "start.timeline").string() + "' --record '" +
                                          game + "' --data-dir '" + (work / "data").string() + "'",
                                      "", true);
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    const Ran r = RunInstalled(home, "--replay '" + game + "'", "SDL_VIDEODRIVER=dummy", true);
    ASSERT_EQ(r.code, 0) << r.out;
    const fs::path record = home / "zorvath" / "zorvath" / "Pelto.HDat";
    ASSERT_TRUE(fs::is_regular_file(record)) << r.out;
    struct stat st {};
    ASSERT_EQ(::stat(record.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? ::getpwnam(zv::testing::kPlayer)->pw_uid : ::geteuid());
}

struct Fault {
    const char* name;
    const char* env;          // added to the run's environment
    bool moveProgramAlone;    // run a copy of the program with no data beside it
    const char* mustMention;  // a place or name the line must hold ("" for the scratch dir)
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class InstalledFault : public Installed, public ::testing::WithParamInterface<Fault> {};

TEST_P(InstalledFault, EndsInOneLineNamingTheCause) {
    const Fault& f = GetParam();
    const fs::path scratch = Scratch(std::string("fault-") + f.name);
    fs::path program = Program();
    if (f.moveProgramAlone) {
        fs::create_directories(scratch / "alone" / "games");
        program = scratch / "alone" / "games" / "zorvath";
        fs::copy_file(Program(), program);
    }
    fs::create_directories(scratch / "empty");
    std::string env = f.env;
    const std::string empty = (scratch / "empty").string();
    for (size_t at; (at = env.find("@EMPTY@")) != std::string::npos;) env.replace(at, 7, empty);
    const Ran r = Shell("cd / && env -u ZORVATH_DATA_DIR " + env + " HOME='" + scratch.string() +
                            "' XDG_DATA_HOME='" + scratch.string() + "' '" + program.string() +
                            "' --headless --games 1 --input random:1",
                        scratch / "run.log");
    EXPECT_EQ(r.code, 1) << r.out;
    const auto lines = zv::testing::Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0].rfind("zorvath: ", 0), 0u) << r.out;
    const std::string mention = *f.mustMention ? f.mustMention : empty;
    EXPECT_NE(r.out.find(mention), std::string::npos) << "no " << mention << " in: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InstalledFault,
    ::testing::Values(
        Fault{"NoDataBesideTheProgram", "", true, "share/zorvath"},
        Fault{"OverrideIsNoFolder", "ZORVATH_DATA_DIR=/nonexistent/zv", false,
              "ZORVATH_DATA_DIR names /nonexistent/zv"},
        // The override wins over the installed data: an empty folder lacks the first picture.
        Fault{"OverrideWinsOverTheInstalledData", "ZORVATH_DATA_DIR=@EMPTY@", false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

struct Validator {
    const char* name;
    std::string command;  // {} stands for the installed file
    std::string file;     // under usr/
    bool mustBeSilent;
};

void PrintTo(const Validator& v, std::ostream* os) {
    *os << v.name;
}

class InstalledValidates : public Installed, public ::testing::WithParamInterface<Validator> {};

TEST_P(InstalledValidates, WithoutAComplaint) {
    const Validator& v = GetParam();
    const std::string tool = v.command.substr(0, v.command.find(' '));
    const Ran which = Shell("command -v " + tool, root_ / ("which-" + tool));
    ASSERT_EQ(which.code, 0) << tool << " is not installed: run scripts/deps.sh";
    std::string cmd = v.command;
    cmd.replace(cmd.find("{}"), 2, "'" + Usr(v.file).string() + "'");
    const Ran r = Shell(cmd, root_ / (std::string(v.name) + ".log"));
    EXPECT_EQ(r.code, 0) << cmd << "\n" << r.out;
    if (v.mustBeSilent) {
        EXPECT_EQ(r.out, "") << cmd;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, InstalledValidates,
    ::testing::Values(Validator{"DesktopEntry", "desktop-file-validate {}",
                                std::string(ZORVATH_INSTALL_SHAREDIR) +
                                    "/applications/" ZORVATH_APP_ID ".desktop",
                                true},
                      Validator{"Metainfo", "appstreamcli validate --no-net {}",
                                std::string(ZORVATH_INSTALL_SHAREDIR) + "/metainfo/" ZORVATH_APP_ID
                                                                        ".metainfo.xml",
                                false},
                      // Warnings go to stderr; the page itself to stdout, dropped here.
                      Validator{"ManualPage", "man --warnings -E UTF-8 -l {} 2>&1 >/dev/null",
                                ZORVATH_INSTALL_MANDIR "/man6/zorvath.6", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Installed, ManualPageDescribesEveryOptionAndVariable) {
    const std::string page = ReadAll(Usr(ZORVATH_INSTALL_MANDIR "/man6/zorvath.6"));
    std::set<std::string> names;
    const std::string usage = Usage();
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it)
        names.insert(it->str());
    EXPECT_GT(names.size(), 10u) << usage;
    for (const std::string& name : names) {
        std::string roff;
        for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << name << " is not in the manual page";
    }
    for (const char* var : {"ZORVATH_DATA_DIR", "ZORVATH_SOUNDFONT", "SDL_RENDER_DRIVER"})
        EXPECT_NE(page.find(var), std::string::npos) << var << " is not in the manual page";
}

// The first line of `text` that matches `re`, its first group; "" when none does.
std::string FirstMatch(const std::string& text, const std::string& re) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(re)) ? m[1].str() : "";
}

// What software stores read from the metainfo beyond what its validator asks for.
TEST_F(Installed, MetainfoGivesStoresWhatTheyAskOfAGame) {
    const std::string meta = ReadAll(Share("metainfo/" ZORVATH_APP_ID ".metainfo.xml"));
    EXPECT_TRUE(HasJapanese(FirstMatch(meta, R"(<summary xml:lang="ja">([^<]*)</summary>)")))
        << "no summary in Japanese";
    auto count = [&](const std::string& s) {
        size_t n = 0;
        for (size_t at = meta.find(s); at != std::string::npos; at = meta.find(s, at + 1)) ++n;
        return n;
    };
    // Every paragraph and list item has its Japanese beside it.
    for (const std::string tag : {"p", "li"}) {
        EXPECT_EQ(count("<" + tag + " xml:lang=\"ja\">"), count("<" + tag + ">"))
            << "<" << tag << ">";
    }
    EXPECT_NE(FirstMatch(meta, R"(<content_rating type="oars-1\.1">([\s\S]*?)</content_rating>)")
                  .find(R"(<content_attribute id="violence-cartoon">mild</content_attribute>)"),
              std::string::npos)
        << "no OARS 1.1 content rating with its mild cartoon violence";
    // A store starts the game by its launchable and finds its program by the binary.
    const std::string launchable =
        FirstMatch(meta, R"(<launchable type="desktop-id">([^<]*)</launchable>)");
    EXPECT_TRUE(fs::is_regular_file(Share("applications/" + launchable)))
        << "the launchable '" << launchable << "' is not an installed desktop entry";
    EXPECT_EQ(FirstMatch(meta, R"(<provides>\s*<binary>([^<]*)</binary>)"),
              Program().filename().string())
        << "provides/binary";
}

TEST_F(Installed, OneVersionEverywhere) {
    const fs::path home = Scratch("version");
    const Ran r = RunInstalled(home, "--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "zorvath " ZORVATH_PROJECT_VERSION "\n");
    const fs::path src = ZORVATH_SOURCE_DIR;
    EXPECT_EQ(FirstMatch(ReadAll(src / "debian/changelog"), R"(^zorvath \(([^)]+)\))"),
              ZORVATH_PROJECT_VERSION)
        << "debian/changelog";
    EXPECT_EQ(FirstMatch(ReadAll(Share("metainfo/" ZORVATH_APP_ID ".metainfo.xml")),
                         R"(<release version="([^"]+)\")"),
              ZORVATH_PROJECT_VERSION)
        << "the newest release of the metainfo";
    EXPECT_EQ(FirstMatch(ReadAll(Usr(ZORVATH_INSTALL_MANDIR "/man6/zorvath.6")),
                         R"(^\.TH \S+ \S+ \S+ "Zorvath ([^"]+)\")"),
              ZORVATH_PROJECT_VERSION)
        << "the manual page's title line";
}

}  // namespace
}  // namespace zv
