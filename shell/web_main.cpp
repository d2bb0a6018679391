// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game in a web page. Played, it runs on the page's clock and keys. With a `timeline`
// in the page's address it runs as a headless run does, on a virtual clock with scripted
// keys, and still draws into the canvas, so that a browser can be checked against the
// desktop build picture for picture:
//   index.html?seed=7&timeline=<the timeline's text>&shot-at=40,200&games=1
// keeps the canvas of frames 40 and 200 in window.zorvath.shots and stops once one game has
// ended and the title is back.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "backends/headless/backend.h"
#include "backends/web/backend.h"
#include "base/parse_number.h"
#include "base/say.h"
#include "common/language.h"
#include "game/man.h"
#include "harness/timeline.h"
#include "platform/forwarding_backend.h"
#include "shell/language_choice.h"
#include "shell/timeline_input.h"
#include "shell/web_record.h"

namespace zv {
namespace {

constexpr const char* kAssetDir = "/assets";
constexpr const char* kRecordDir = "/record";
constexpr const char* kRecordKey = "zorvath/Pelto.HDat";
// A scripted run gives the page its turn this often, so the page stays alive while it runs.
constexpr auto kYieldEvery = std::chrono::milliseconds(15);

// A headless backend whose pictures and caption also go to the page.
class PageShownBackend : public ForwardingBackend {
   public:
    explicit PageShownBackend(HeadlessBackend& below) : ForwardingBackend(below) {}
    bool NeedsFrames() override { return true; }
    void Present(Picture& frame) override { ShowOnCanvas(frame); }
    void SetCaption(const std::string& utf8) override {
        below_.SetCaption(utf8);
        SetPageTitle(utf8);
    }
    void ShowWindow() override {
        below_.ShowWindow();
        ShowPage();
    }
};

template <typename T>
std::optional<T> NumberParam(const char* name) {
    const std::optional<std::string> text = PageParam(name);
    if (!text) return std::nullopt;
    const std::optional<T> n = ParseNumber<T>(*text);
    if (!n)
        throw std::runtime_error(std::string("the page's ") + name + "=" + *text +
                                 " is not a number");
    return n;
}

std::set<std::uint64_t> FrameList(const std::optional<std::string>& text) {
    std::set<std::uint64_t> frames;
    if (!text) return frames;
    std::size_t at = 0;
    while (at <= text->size()) {
        const std::size_t comma = std::min(text->find(',', at), text->size());
        const std::string one = text->substr(at, comma - at);
        const std::optional<std::uint64_t> n = ParseNumber<std::uint64_t>(one);
        if (!n)
            throw std::runtime_error("the page's shot-at has '" + one + "', not a frame number");
        frames.insert(*n);
        at = comma + 1;
    }
    return frames;
}

// Holds the page as it is, for ever: a page has no end of its own, and a scripted run has
// done what it was asked.
[[noreturn]] void Hold() {
    for (;;) YieldToPage(1000);
}

int RunPage() {
    ManOptions mo;
    mo.assetDir = kAssetDir;
    mo.programDir = kRecordDir;
    mo.seed = NumberParam<std::uint64_t>("seed");
    const std::optional<std::string> script = PageParam("timeline");
    mo.language = PageLanguage(PageParam("lang"), script.has_value(), PageLanguages());
    SetPageLanguage(WordsOf(mo.language).code);
    const std::set<std::uint64_t> shots = FrameList(PageParam("shot-at"));
    const std::optional<int> games = NumberParam<int>("games");

    StoredRecord record(kRecordDir, kRecordKey);
    record.Restore();

    std::optional<Timeline> timeline;
    std::unique_ptr<HeadlessBackend> headless;
    std::unique_ptr<Backend> top;
    if (script) {
        timeline.emplace(Timeline::Parse(*script));
        headless = std::make_unique<HeadlessBackend>();
        static const KeyBindings kDefaultKeys;
        ConnectTimeline(*timeline, *headless, 0, kDefaultKeys);
        auto lastYield = std::chrono::steady_clock::now();
        headless->onWait = [lastYield](std::uint32_t, std::uint32_t) mutable {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastYield < kYieldEvery) return;
            YieldToPage();
            lastYield = std::chrono::steady_clock::now();
        };
        top = std::make_unique<PageShownBackend>(*headless);
    } else {
        top = MakeWebBackend();
    }
    const std::unique_ptr<Audio> audio = MakeWebAudio(*top, kAssetDir);
    top->OnMuteKey([a = audio.get()] { a->ToggleMute(); });
    // The sound stands still through a pause, so the tune goes on where it stopped.
    top->OnPause([a = audio.get()](bool paused) { a->PauseSound(paused); });

    Man man(*top, *audio, mo);
    std::uint64_t frames = 0;
    man.hooks.onLoad = [] { TellPage("load"); };
    man.hooks.onStart = [&man] { TellPage("start", man.gamesStarted); };
    man.hooks.onFrame = [&] {
        ++frames;
        if (shots.count(frames) == 0) return;
        // The canvas as it is at the end of this frame, shown through the canvas itself.
        man.Refresh();
        KeepCanvas(static_cast<int>(frames));
        TellPage("shot", static_cast<double>(frames));
    };
    man.hooks.onDie = [&] {
        record.Keep();
        TellPage("die", man.v.Distance);
    };
    man.hooks.onTitle = [&] {
        TellPage("title", man.gamesEnded);
        // Ends as a headless run ends, at the next pump, so the turn finishes first.
        if (games && man.gamesEnded >= *games) man.loop.RequestClose();
    };
    try {
        man.Load();
        man.Run();
    } catch (const ProgramEnd&) {
    }
    TellPage("done", static_cast<double>(frames));
    Hold();
}

}  // namespace
}  // namespace zv

int main() {
    try {
        return zv::RunPage();
    } catch (const std::exception& e) {
        zv::Say(std::string("zorvath: ") + e.what());
        zv::TellPage(std::string("failed: ") + e.what());
        return 1;
    }
}
