// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The player's settings file, zorvath.ini: `key = value` lines and `#` comments.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/window_options.h"
#include "shell/language_choice.h"

namespace zv {

struct Settings {
    int scale = 0;  // 0: not set, the window picks
    bool fullscreen = false;
    bool integerScaling = true;
    int musicVolume = 100;  // 0 to 100
    int effectsVolume = 100;
    bool pauseOnFocusLoss = true;
    KeyBindings keys;  // the arrows and Space unless the file binds others
    LanguageAsked language;
    bool assist = false;  // the game speeds up half as fast, as --assist

    bool operator==(const Settings&) const = default;
};

// Every setting the file knows, as it is written there.
inline constexpr std::string_view kSettingNames[] = {
    "scale",
    "fullscreen",
    "integer_scaling",
    "pause_on_focus_loss",
    "music_volume",
    "effects_volume",
    "left",
    "right",
    "jump",
    "language",
    "assist",
};

// A file this large is not a settings file; it is refused unread.
constexpr std::size_t kLargestSettingsFile = std::size_t{1} << 20;

// Reads the text of a settings file. Every line at fault adds one message "NAME:LINE: what
// is wrong" to `problems` (`name` is the file as the player knows it) and leaves its setting
// as it was; all the rest is taken.
Settings ParseSettings(std::string_view text, const std::string& name,
                       std::vector<std::string>& problems);

// Reads the file at `path`. A missing file gives the defaults and, unless `mustExist`,
// no message; a file that cannot be read gives the defaults and one message.
Settings LoadSettings(const std::string& path, bool mustExist, std::vector<std::string>& problems);

// What the window is opened with: the settings, and over them the command line's --scale
// (0 when it was not given).
DesktopOptions WindowOptions(const Settings& settings, int scaleOption, std::uint32_t clockStart);

// $XDG_CONFIG_HOME/zorvath/zorvath.ini (by default ~/.config/zorvath/zorvath.ini); "" when
// the player has no settings folder.
std::string PlayersSettingsPath();

}  // namespace zv
