// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/language_choice.h"

namespace zv {

std::optional<LanguageAsked> ReadLanguageAsked(std::string_view text) {
    if (text == "auto") return LanguageAsked{true, std::nullopt};
    const std::optional<Language> language = LanguageNamed(text);
    if (!language) return std::nullopt;
    return LanguageAsked{true, language};
}

Language LocaleLanguage(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value == nullptr || *value == '\0') continue;
        // "ja", "ja_JP.UTF-8", "ja_JP@...": the language is what comes before _ . or @.
        const std::string_view v = value;
        const std::string_view lang = v.substr(0, v.find_first_of("_.@"));
        return lang == "ja" ? Language::Japanese : Language::English;
    }
    return Language::English;
}

Language PageLanguage(const std::optional<std::string>& param, bool scripted,
                      const std::vector<std::string>& browser) {
    if (param) {
        if (const std::optional<Language> asked = LanguageNamed(*param)) return *asked;
    }
    if (scripted) return Language::Japanese;
    for (const std::string& tag : browser) {
        const std::string primary = tag.substr(0, tag.find_first_of("-_"));
        if (const std::optional<Language> has = LanguageNamed(primary)) return *has;
    }
    return Language::English;
}

Language ChooseLanguage(const LanguageAsked& option, const LanguageAsked& setting, bool headless,
                        const std::function<const char*(const char*)>& getenv) {
    for (const LanguageAsked* asked : {&option, &setting}) {
        if (!asked->asked) continue;
        if (asked->language) return *asked->language;
        // "auto": the locale's, and a setting's auto keeps a headless run's own rule.
        if (asked == &option || !headless) return LocaleLanguage(getenv);
        break;
    }
    return headless ? Language::Japanese : LocaleLanguage(getenv);
}

}  // namespace zv
