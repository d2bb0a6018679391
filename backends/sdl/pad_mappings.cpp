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
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/sdl/backend.h"
#include "base/text.h"
#include "base/whole_file.h"
#include "platform/backend.h"

namespace zv {
namespace {

// The community file is well under 1 MiB; anything far larger is not a mapping file.
constexpr std::uintmax_t kMaxBytes = 16u << 20;

bool IsGuid(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The value of the line's platform: field; "" when it has none.
std::string_view PlatformOf(std::string_view line) {
    constexpr std::string_view kField = "platform:";
    const size_t at = line.find(kField);
    if (at == std::string_view::npos) return {};
    std::string_view v = line.substr(at + kField.size());
    return Trim(v.substr(0, v.find(',')));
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
    if (size > kMaxBytes) return cannot + ": it is larger than 16 MiB";
    const std::optional<std::string> text = ReadWholeFile(path, nullptr, kMaxBytes);
    if (!text) return cannot;

    int bad = 0;
    int firstBad = 0;
    std::istringstream lines(*text);
    std::string raw;
    for (int lineNo = 1; std::getline(lines, raw); ++lineNo) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        // Lines for other systems belong in the same file and are no fault.
        const std::string_view platform = PlatformOf(line);
        if (!platform.empty() && platform != SDL_GetPlatform()) continue;
        const std::string mapping(line);
        if (!IsGuid(line.substr(0, line.find(','))) ||
            SDL_GameControllerAddMapping(mapping.c_str()) < 0) {
            if (bad++ == 0) firstBad = lineNo;
        }
    }
    if (bad == 0) return "";
    std::string why = "the gamepad mappings in " + path + ": line " + std::to_string(firstBad);
    if (bad == 1) return why + " is not a mapping line and was skipped";
    return why + " and " + std::to_string(bad - 1) + " more " + (bad == 2 ? "line" : "lines") +
           " are not mapping lines and were skipped";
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
