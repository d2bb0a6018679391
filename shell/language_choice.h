// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Which language a run shows: the option, else the setting, else the player's locale; a
// headless run keeps the designed Japanese unless told otherwise, so that its shots do not
// depend on the machine.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"

namespace zv {

// What a setting or the option asks: nothing, "auto" (the locale's), or a language.
struct LanguageAsked {
    bool asked = false;
    std::optional<Language> language;  // empty when asked: the locale's
    bool operator==(const LanguageAsked&) const = default;
};

// "auto" or a language's code; empty for any other text.
std::optional<LanguageAsked> ReadLanguageAsked(std::string_view text);

// The language of the locale, as LC_ALL, then LC_MESSAGES, then LANG name it (the first
// that is set and not empty): Japanese for a "ja" locale, English for every other.
Language LocaleLanguage(const std::function<const char*(const char*)>& getenv);

// The page's language: `param` (its address's lang=en or ja) when it names one; else a
// scripted run's designed Japanese; else the first of the browser's languages ("ja",
// "en-GB" ...) that the game has, and English when it has none of them.
Language PageLanguage(const std::optional<std::string>& param, bool scripted,
                      const std::vector<std::string>& browser);

Language ChooseLanguage(const LanguageAsked& option, const LanguageAsked& setting, bool headless,
                        const std::function<const char*(const char*)>& getenv);

}  // namespace zv
