// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Which language a run shows: the locale's, a setting over it, the option over both, and the
// designed Japanese for a headless run that is told nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/language_choice.h"
#include "shell/options.h"

namespace zv {
namespace {

using Env = std::map<std::string, std::string>;

// getenv over `env`, which outlives it.
std::function<const char*(const char*)> Getenv(const Env& env) {
    // The map is held by reference, so the pointers handed out point into the caller's own strings
    // and stay good after this function object is gone. That holds as long as the map lives and
    // its entry is not changed.
    return [&env](const char* name) -> const char* {
        // An unset name must give null, as getenv does, while a name set to "" gives an empty
        // string. The cases "nothing set" and "everything empty" tell the two apart.
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

Language FromLocale(const Env& env) {
    return LocaleLanguage(Getenv(env));
}

// The first variable that isn't empty decides, even when it names neither language: LC_ALL=POSIX
// gives English though LANG holds ja_JP.UTF-8. The code must be exactly "ja", ended by the end of
// the value, "_" or "@", so "jam_XX" is not Japanese.
TEST(LanguageChoice, TheLocaleSaysJapaneseOnlyForAJapaneseLocale) {
    const struct {
        const char* what;
        // Each row owns its map, so the reference the lookup keeps stays valid while the loop
        // runs.
        Env env;
        Language want;
    } cases[] = {
        {"ja_JP.UTF-8", {{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {"ja alone", {{"LANG", "ja"}}, Language::Japanese},
        {"ja with a modifier", {{"LANG", "ja@x"}}, Language::Japanese},
        {"en_GB.UTF-8", {{"LANG", "en_GB.UTF-8"}}, Language::English},
        {"C", {{"LANG", "C"}}, Language::English},
        {"POSIX", {{"LC_ALL", "POSIX"}, {"LANG", "ja_JP.UTF-8"}}, Language::English},
        {"nothing set", {}, Language::English},
        {"everything empty",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}},
         Language::English},
        {"LC_ALL beats LANG",
         {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
         Language::English},
        {"LC_MESSAGES beats LANG",
         {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}},
         Language::Japanese},
        {"an empty LC_ALL gives way",
         {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}},
         Language::Japanese},
        {"a language that only starts with ja", {{"LANG", "jam_XX"}}, Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromLocale(c.env), c.want);
    }
}

TEST(LanguageChoice, TheOptionBeatsTheSettingWhichBeatsTheLocale) {
    // `none` asks for nothing and lets the next source decide; `automatic` does ask, but names no
    // language. Hence a pair and not a bare optional: the option's auto overrides a setting of ja,
    // where `none` would let it through.
    const LanguageAsked none, automatic{true, std::nullopt}, en{true, Language::English},
        ja{true, Language::Japanese};
    const Env japanese = {{"LANG", "ja_JP.UTF-8"}}, english = {{"LANG", "en_GB.UTF-8"}};
    const struct {
        const char* what;
        LanguageAsked option, setting;
        // Headless is where the two autos part. With an English locale, the setting's auto still
        // gives Japanese, while the option's auto asks the locale and gives English.
        bool headless;
        // Bound to one of the two maps above, which outlive the table.
        const Env& env;
        Language want;
    } cases[] = {
        {"a window follows the locale", none, none, false, japanese, Language::Japanese},
        {"an English locale", none, none, false, english, Language::English},
        {"the setting beats the locale", none, en, false, japanese, Language::English},
        {"the option beats the setting", ja, en, false, english, Language::Japanese},
        {"a setting's auto is the locale's", none, automatic, false, english, Language::English},
        {"the option's auto beats the setting", automatic, ja, false, english, Language::English},
        {"a headless run keeps Japanese", none, none, true, english, Language::Japanese},
        {"and so with a setting's auto", none, automatic, true, english, Language::Japanese},
        {"unless a setting names one", none, en, true, japanese, Language::English},
        {"or the option", en, none, true, japanese, Language::English},
        {"or the option asks the locale's", automatic, none, true, english, Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseLanguage(c.option, c.setting, c.headless, Getenv(c.env)), c.want);
    }
}

// The value is matched whole and by case: "EN" and "en_GB" are refused, though a locale of
// en_GB.UTF-8 is understood as English.
TEST(LanguageChoice, TheOptionTakesAutoOrACodeAndNothingElse) {
    const struct {
        const char* value;
        bool ok;
        // Compared only where `ok` is true; the refused rows leave it empty.
        LanguageAsked want;
    } cases[] = {
        {"en", true, {true, Language::English}},
        {"ja", true, {true, Language::Japanese}},
        {"auto", true, {true, std::nullopt}},
        {"fr", false, {}},
        {"EN", false, {}},
        {"en_GB", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // ParseOptions takes pointers to writable characters, which string literals can't give.
        // These strings own the storage and are built afresh for each case.
        std::string program = "zorvath", flag = "--language", value = c.value;
        char* argv[] = {program.data(), flag.data(), value.data()};
        if (c.ok) {
            EXPECT_TRUE(ParseOptions(3, argv).language == c.want);
        } else {
            try {
                // The result is dropped because the call should throw; the next line runs only if
                // it returned.
                ParseOptions(3, argv);
                ADD_FAILURE() << "taken";
            } catch (const UsageError& e) {
                // Only this part of the message is pinned, so words around it may change.
                EXPECT_NE(std::string(e.what()).find("--language wants auto, en or ja"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(LanguageChoice, ThePageTakesItsAddressThenTheBrowsersLanguages) {
    using Tags = std::vector<std::string>;
    const struct {
        const char* what;
        // No value means the address has no lang=. A value the game doesn't know counts the same,
        // so "fr" falls through to the browser's list.
        std::optional<std::string> param;
        bool scripted;
        // In order of preference: from fr-FR, ja-JP, en the first is passed over, ja-JP matches by
        // its language part, and en is never reached.
        Tags browser;
        Language want;
    } cases[] = {
        {"a Japanese browser", std::nullopt, false, {"ja", "en-US"}, Language::Japanese},
        {"an English one", std::nullopt, false, {"en-GB", "ja"}, Language::English},
        {"the first the game has",
         std::nullopt,
         false,
         {"fr-FR", "ja-JP", "en"},
         Language::Japanese},
        {"none the game has", std::nullopt, false, {"fr", "de"}, Language::English},
        {"no languages at all", std::nullopt, false, {}, Language::English},
        {"lang= beats the browser", "en", false, {"ja"}, Language::English},
        {"lang=ja", "ja", false, {"en"}, Language::Japanese},
        {"an unknown lang= gives way", "fr", false, {"ja"}, Language::Japanese},
        {"a scripted run keeps Japanese", std::nullopt, true, {"en"}, Language::Japanese},
        {"unless lang= says", "en", true, {"ja"}, Language::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageLanguage(c.param, c.scripted, c.browser), c.want);
    }
}

// The caption's words follow the language; the number stays the record's own, the
// design's value for a fresh record among them.
TEST(LanguageChoice, TheCaptionSaysTheBestInTheChosenLanguage) {
    EXPECT_EQ(BestDistanceCaption(Language::English, 89), "Zorvath --- Best distance 89 m");
    EXPECT_EQ(BestDistanceCaption(Language::Japanese, 89), "Zorvath --- 最高逃亡距離 89 m");
    // Zero is still a distance and is shown; the cut lies between 0 and -1.
    EXPECT_EQ(BestDistanceCaption(Language::English, 0), "Zorvath --- Best distance 0 m");
    // A missing record's best is no distance: the caption names the game alone.
    EXPECT_EQ(BestDistanceCaption(Language::English, -2718), "Zorvath");
    EXPECT_EQ(BestDistanceCaption(Language::Japanese, -1), "Zorvath");
}

}  // namespace
}  // namespace zv
