// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The player's own gamepad mappings: SDL's mapping lines, one a line, as in the community's
// gamecontrollerdb.txt. Read here line by line rather than by SDL's file loader, which
// silently drops every line without a platform field, so that a line the player wrote by
// hand is taken and a line that cannot be is reported.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/sdl/backend.h"
#include "base/printable.h"
#include "base/text.h"
#include "platform/backend.h"
#include "platform/files.h"

namespace zv {
namespace {

// A real mapping file is far smaller: the community's, for every system, is about 2,000
// lines, well under 1 MiB. SDL looks each new mapping up in, and appends it to, the list of
// all it has, so a line costs more the more came before; 5,000 cost about a quarter second.
constexpr std::uintmax_t kMaxBytes = std::uintmax_t{1} << 20;
constexpr std::size_t kMaxLines = 5000;

// A piece of the player's line in a message: a line may run to the file's 1 MiB.
std::string Quoted(std::string_view s) {
    return "'" + Printable(s, 40) + "'";
}

bool IsGuid(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A joystick's input as SDL reads it: bN, aN (aN~ reversed, +aN or -aN half), or hN.M, the hat
// number one digit.
bool IsJoystickInput(std::string_view v) {
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) v.remove_prefix(1);
    if (v.size() < 2) return false;
    const std::string_view rest = v.substr(1);
    switch (v.front()) {
        case 'b':
            return AllDigits(rest);
        case 'a':
            return AllDigits(rest.back() == '~' ? rest.substr(0, rest.size() - 1) : rest);
        case 'h':
            return rest.size() >= 3 && AllDigits(rest.substr(0, 1)) && rest[1] == '.' &&
                   AllDigits(rest.substr(2));
        default:
            return false;
    }
}

// A gamepad's button or axis by SDL's name for it, +leftx or -leftx for half an axis.
bool IsGamepadInput(std::string_view name) {
    if (!name.empty() && (name.front() == '+' || name.front() == '-')) name.remove_prefix(1);
    const std::string n(name);
    return SDL_GameControllerGetButtonFromString(n.c_str()) != SDL_CONTROLLER_BUTTON_INVALID ||
           SDL_GameControllerGetAxisFromString(n.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

// What is wrong with a mapping line for this system, "" when nothing; `platform` gets its
// platform field, and a line for another system is not looked into. SDL itself keeps a
// line of unknown inputs and only drops them when a pad is opened.
std::string FaultOf(std::string_view line, std::string_view& platform) {
    platform = {};
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
        const size_t comma = line.find(',', from);
        fields.push_back(Trim(line.substr(from, comma - from)));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    if (!IsGuid(fields[0])) return "it does not start with a GUID";
    if (fields.size() < 3) return "it has no name and inputs after the GUID";
    // SDL's own file reader finds platform: anywhere in the line, the name too.
    if (fields[1].find("platform:") != std::string_view::npos) {
        return "the name holds platform:, which belongs in a field of its own";
    }
    fields.erase(fields.begin(), fields.begin() + 2);
    fields.erase(std::remove(fields.begin(), fields.end(), std::string_view()), fields.end());
    for (const std::string_view f : fields) {
        if (f.rfind("platform:", 0) == 0) platform = Trim(f.substr(f.find(':') + 1));
    }
    if (!platform.empty() && platform != SDL_GetPlatform()) return "";
    int inputs = 0;
    for (const std::string_view f : fields) {
        const size_t colon = f.find(':');
        if (colon == std::string_view::npos) {
            return Quoted(f) + " is not written input:value";
        }
        const std::string_view key = f.substr(0, colon);
        if (key == "platform" || key == "hint" || key == "crc" || key == "sdk>=" ||
            key == "sdk<=") {
            continue;
        }
        if (!IsGamepadInput(key)) return Quoted(key) + " is no input of a gamepad";
        // SDL's own lines leave an input the pad does not have empty.
        const std::string_view value = Trim(f.substr(colon + 1));
        if (value.empty()) continue;
        if (!IsJoystickInput(value)) return Quoted(value) + " is not bN, aN or hN.M";
        ++inputs;
    }
    return inputs == 0 ? "it maps no input" : "";
}

}  // namespace

std::string AddPadMappings(const std::string& path) {
    // Without SDL's gamepad layer every joystick is read raw, and no line could be taken.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return "";
    std::string cannot = "cannot read the gamepad mappings in " + path;
    const std::string denied = cannot + ": no permission";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return "";
    if (ec) return ec == std::errc::permission_denied ? denied : cannot;
    if (!std::filesystem::is_regular_file(status)) return cannot + ": it is not a file";
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return cannot;
    if (size > kMaxBytes) {
        return cannot + ": it is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
    }
    std::string unread;
    const std::optional<std::string> text = ReadWholeFile(path, &unread, kMaxBytes);
    if (!text) return cannot + ": " + unread;
    // Counted before any line is taken, so a file refused adds nothing.
    const std::size_t ends = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    if (ends + (!text->empty() && text->back() != '\n' ? 1 : 0) > kMaxLines) {
        return cannot + ": it has more than " + std::to_string(kMaxLines) + " lines";
    }

    int bad = 0;
    int firstBad = 0;
    std::string firstWhy;
    std::istringstream lines(*text);
    std::string raw;
    for (int lineNo = 1; std::getline(lines, raw); ++lineNo) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        std::string_view platform;
        std::string fault = FaultOf(line, platform);
        // Lines for other systems belong in the same file and are no fault.
        if (!platform.empty() && platform != SDL_GetPlatform()) continue;
        if (fault.empty() && SDL_GameControllerAddMapping(std::string(line).c_str()) < 0) {
            fault = "SDL refuses it";
        }
        if (fault.empty()) continue;
        if (bad++ == 0) {
            firstBad = lineNo;
            firstWhy = std::move(fault);
        }
    }
    if (bad == 0) return "";
    std::string why = "the gamepad mappings in " + path + ": line " + std::to_string(firstBad);
    if (bad == 1) return why + " is not a mapping line (" + firstWhy + ") and was skipped";
    return why + " (" + firstWhy + ") and " + std::to_string(bad - 1) + " more " +
           (bad == 2 ? "line" : "lines") + " are not mapping lines and were skipped";
}

PadLayer::PadLayer() {
    // Without the gamepad layer every joystick is still listed, as read raw.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        started_ = SDL_INIT_GAMECONTROLLER;
    } else if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        started_ = SDL_INIT_JOYSTICK;
    } else {
        throw std::runtime_error(std::string("cannot look for joysticks: ") + SDL_GetError());
    }
}

PadLayer::~PadLayer() {
    SDL_QuitSubSystem(started_);
}

std::vector<std::string> DescribeJoysticks() {
    std::vector<std::string> lines;
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return lines;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        // SDL keeps a checksum of the name in bytes 2 and 3; mapping lines leave it out, and
        // a line with it does not match every device.
        guid.data[2] = guid.data[3] = 0;
        char text[33];
        SDL_JoystickGetGUIDString(guid, text, sizeof text);
        std::string name =
            SDL_JoystickNameForIndex(i) != nullptr ? SDL_JoystickNameForIndex(i) : "";
        std::replace(name.begin(), name.end(), ',', ' ');  // a comma would end the field
        lines.push_back("joystick " + std::to_string(i) + " (" +
                        (SDL_IsGameController(i) ? "a gamepad by its mapping"
                                                 : "no mapping: read as a plain joystick") +
                        "): " + text + "," + name + ",");
    }
    return lines;
}

}  // namespace zv
