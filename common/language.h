// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The languages the game's words come in, and the words that are not in its pictures. The
// pictures of each language are in a folder of its own under the assets, named by its code.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zv {

enum class Language { Japanese, English };

struct LanguageWords {
    Language language;
    const char* code;         // the folder of its pictures, and its name in settings
    const char* bestInTitle;  // the window's caption: "Zorvath --- <this> 89 m"
};

// The designed Japanese first. A new language is a line here and a folder of pictures.
inline constexpr LanguageWords kLanguages[] = {
    {Language::Japanese, "ja", "最高逃亡距離"},
    {Language::English, "en", "Best distance"},
};

inline const LanguageWords& WordsOf(Language language) {
    for (const LanguageWords& w : kLanguages) {
        if (w.language == language) return w;
    }
    return kLanguages[0];
}

// The language a code names ("ja", "en"); empty for any other text.
inline std::optional<Language> LanguageNamed(std::string_view code) {
    for (const LanguageWords& w : kLanguages) {
        if (code == w.code) return w.language;
    }
    return std::nullopt;
}

// The window's caption with the best distance, which stays as the record holds it. A best
// below zero is no distance anybody ran (a missing record reads as one): the caption then
// names the game alone rather than a negative record.
inline std::string BestDistanceCaption(Language language, long long best) {
    if (best < 0) return "Zorvath";
    return std::string("Zorvath --- ") + WordsOf(language).bestInTitle + " " +
           std::to_string(best) + " m";
}

}  // namespace zv
