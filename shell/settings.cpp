// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/parse_number.h"
#include "base/printable.h"
#include "base/text.h"
#include "base/utf8_path.h"
#include "platform/files.h"
#include "platform/key_names.h"
#include "platform/paths.h"

namespace zv {
namespace {

// A file of junk would otherwise fill the terminal.
constexpr std::size_t kMostMessages = 10;

constexpr std::array<std::pair<const char*, Key>, 3> kActions = {{
    {"left", Key::Left},
    {"right", Key::Right},
    {"jump", Key::Space},
}};

// Keys the window keeps for itself, by the name of their scancode.
constexpr std::array<std::pair<const char*, const char*>, 6> kReserved = {{
    {"M", "mutes the sound"},
    {"P", "pauses the game"},
    {"Pause", "pauses the game"},
    {"Escape", "pauses the game"},
    {"F11", "toggles fullscreen"},
    {"F12", "takes a screenshot"},
}};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Quoted(std::string_view s) {
    return "'" + Printable(s, 40) + "'";
}

std::optional<bool> Bool(std::string_view text) {
    const std::string v = Lower(text);
    if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
    if (v == "false" || v == "no" || v == "off" || v == "0") return false;
    return std::nullopt;
}

// A list of key names; the scancodes, or why the list cannot be taken.
std::vector<int> KeyList(std::string_view text, std::string& why) {
    std::vector<int> codes;
    for (;;) {
        const size_t comma = text.find(',');
        const std::string_view name = Trim(text.substr(0, comma));
        if (name.empty()) {
            why = "an empty key name in the list (the , key is written Comma)";
            return {};
        }
        const std::optional<int> code = ScancodeFromName(name);
        if (!code) {
            why = "no key is named " + Quoted(name);
            return {};
        }
        for (const auto& [reserved, what] : kReserved) {
            if (ScancodeFromName(reserved) == code) {
                why = std::string(reserved) + " " + what + " and cannot be bound";
                return {};
            }
        }
        if (std::find(codes.begin(), codes.end(), *code) == codes.end()) codes.push_back(*code);
        if (comma == std::string_view::npos) return codes;
        text.remove_prefix(comma + 1);
    }
}

struct Message {
    int line;
    std::string text;
};

// Reads one `key = value` line into `s`; "" when it was taken, else what is wrong.
std::string ReadLine(std::string_view key, std::string_view value, Settings& s,
                     std::array<int, 3>& boundAt, int lineNo) {
    const std::string k = Lower(key);
    if (value.empty()) return k + " wants a value";
    auto number = [&](int& out, int lo, int hi, const char* what) -> std::string {
        const std::optional<int> n = ParseNumber<int>(value);
        if (!n || *n < lo || *n > hi) {
            return k + " wants " + what + " from " + std::to_string(lo) + " to " +
                   std::to_string(hi) + ", not " + Quoted(value);
        }
        out = *n;
        return "";
    };
    auto flag = [&](bool& out) -> std::string {
        const std::optional<bool> b = Bool(value);
        if (!b) return k + " wants true or false (or yes/no, on/off, 1/0), not " + Quoted(value);
        out = *b;
        return "";
    };
    if (k == "scale") return number(s.scale, 1, 16, "a whole number");
    if (k == "fullscreen") return flag(s.fullscreen);
    if (k == "integer_scaling") return flag(s.integerScaling);
    if (k == "pause_on_focus_loss") return flag(s.pauseOnFocusLoss);
    if (k == "assist") return flag(s.assist);
    if (k == "music_volume") return number(s.musicVolume, 0, 100, "a number");
    if (k == "effects_volume") return number(s.effectsVolume, 0, 100, "a number");
    if (k == "language") {
        const std::optional<LanguageAsked> asked = ReadLanguageAsked(Lower(value));
        if (!asked) return k + " wants auto, en or ja, not " + Quoted(value);
        s.language = *asked;
        return "";
    }
    for (const auto& [name, action] : kActions) {
        if (k != name) continue;
        std::string why;
        std::vector<int> codes = KeyList(value, why);
        if (codes.empty()) return k + ": " + why;
        s.keys.For(action) = std::move(codes);
        boundAt[static_cast<std::size_t>(action)] = lineNo;
        return "";
    }
    return "unknown setting " + Quoted(key);
}

// A key bound to two of the game's keys would press both at once. The later of the two
// lines that bind it is dropped (a key bound by default gives way to the file), until no key
// is bound twice.
void DropDoubleBindings(Settings& s, std::array<int, 3>& boundAt, std::vector<Message>& out) {
    const KeyBindings defaults;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t a = 0; a < 3 && !again; ++a) {
            for (std::size_t b = a + 1; b < 3 && !again; ++b) {
                for (int code : s.keys.codes[a]) {
                    const auto& other = s.keys.codes[b];
                    if (std::find(other.begin(), other.end(), code) == other.end()) continue;
                    const std::size_t drop = boundAt[a] > boundAt[b] ? a : b;
                    const std::size_t keep = drop == a ? b : a;
                    out.push_back({boundAt[drop], std::string(kActions[drop].first) + ": " +
                                                      ScancodeName(code) + " is bound to " +
                                                      kActions[keep].first + " already"});
                    s.keys.codes[drop] = defaults.codes[drop];
                    boundAt[drop] = 0;
                    again = true;
                    break;
                }
            }
        }
    }
}

}  // namespace

Settings ParseSettings(std::string_view text, const std::string& name,
                       std::vector<std::string>& problems) {
    Settings s;
    std::vector<Message> found;
    std::array<int, 3> boundAt{0, 0, 0};  // the line that bound each key; 0 for the default
    int lineNo = 0;
    // Some editors open a file with the byte order mark of UTF-8.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    while (!text.empty()) {
        ++lineNo;
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            found.push_back({lineNo, "expected 'setting = value', not " + Quoted(line)});
            continue;
        }
        const std::string why =
            ReadLine(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), s, boundAt, lineNo);
        if (!why.empty()) found.push_back({lineNo, why});
    }
    DropDoubleBindings(s, boundAt, found);
    std::stable_sort(found.begin(), found.end(),
                     [](const Message& a, const Message& b) { return a.line < b.line; });
    for (std::size_t i = 0; i < found.size() && i < kMostMessages; ++i) {
        problems.push_back(name + ":" + std::to_string(found[i].line) + ": " + found[i].text);
    }
    if (found.size() > kMostMessages) {
        const std::size_t more = found.size() - kMostMessages;
        problems.push_back(name + ": " + std::to_string(more) + " more " +
                           (more == 1 ? "line is" : "lines are") + " at fault and skipped");
    }
    return s;
}

Settings LoadSettings(const std::string& path, bool mustExist, std::vector<std::string>& problems) {
    std::error_code ec;
    const auto status = std::filesystem::status(PathOf(path), ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        if (mustExist) problems.push_back("cannot read the settings " + path + ": no such file");
        return {};
    }
    std::string why = ec ? ec.message() : "";
    std::optional<std::string> text;
    if (!ec) text = ReadWholeFile(path, &why, kLargestSettingsFile);
    if (!text) {
        problems.push_back("cannot read the settings " + path + ": " + why);
        return {};
    }
    return ParseSettings(*text, path, problems);
}

DesktopOptions WindowOptions(const Settings& settings, int scaleOption, std::uint32_t clockStart) {
    DesktopOptions so;
    so.scale = scaleOption != 0 ? scaleOption : settings.scale;
    so.clockStart = clockStart;
    so.fullscreen = settings.fullscreen;
    so.integerScaling = settings.integerScaling;
    so.pauseOnFocusLoss = settings.pauseOnFocusLoss;
    so.keys = settings.keys;
    return so;
}

std::string PlayersSettingsPath() {
    const std::string dir = ConfigDir();
    return dir.empty() ? "" : TextOf(PathOf(dir) / "zorvath.ini");
}

}  // namespace zv
