// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune is rendered with only the part of the soundfont it can sound: the presets its
// channels pick (and FluidSynth's fallbacks), found from its MIDI events, or the whole font
// where those leave any doubt. The part loads in FluidSynth, silences what the tune does not
// play, and renders the very bytes the whole font renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/fluid_calls.h"
#include "backends/sdl/font_loading.h"
#include "backends/sdl/font_subset.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/synth_settings.h"
#include "backends/sdl/tune_presets.h"
#include "backends/sdl/tune_render.h"
#include "base/little_endian.h"
#include "tune_fixtures.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::Bytes;
using testing::kHeader;
using testing::kRate;
using testing::kSoundfont;

std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A format 1 MIDI file of these tracks' events, 480 ticks a beat.
std::vector<char> Midi(const std::vector<std::string>& tracks) {
    std::string file =
        "MThd"s + Be32(6) + "\0\x01\0"s + static_cast<char>(tracks.size()) + "\x01\xE0"s;
    for (const std::string& t : tracks)
        file += "MTrk" + Be32(static_cast<std::uint32_t>(t.size())) + t;
    return {file.begin(), file.end()};
}

const std::string kEnd = "\0\xFF\x2F\0"s;
// A beat of `key` on the channel, then its note off.
std::string Note(int channel, int key) {
    const char on = static_cast<char>(0x90 | channel);
    return "\0"s + on + static_cast<char>(key) + "\x64"s + "\x83\x60"s + on +
           static_cast<char>(key) + "\0"s;
}
std::string Program(int channel, int program) {
    return "\0"s + static_cast<char>(0xC0 | channel) + static_cast<char>(program);
}
std::string Bank(int channel, int bank) {
    return "\0"s + static_cast<char>(0xB0 | channel) + "\0"s + static_cast<char>(bank);
}

using Found = std::optional<std::set<PresetAsked>>;
constexpr PresetAsked Melodic(int bank, int program) {
    return {bank, program, false};
}
constexpr PresetAsked Drums(int program) {
    return {128, program, true};
}

TEST(TunePresets, AreThoseOfTheChannelsNotesOrNoneWhenInDoubt) {
    const std::string tempo = "\0\xFF\x51\x03\x07\xA1\x20"s;
    struct Case {
        const char* what;
        std::vector<char> midi;
        Found want;
    };
    const Case cases[] = {
        {"a program change before the notes", Midi({Program(0, 80) + Note(0, 60) + kEnd}),
         std::set{Melodic(0, 80)}},
        {"no program change: the channel's first", Midi({Note(3, 60) + kEnd}),
         std::set{Melodic(0, 0)}},
        {"a note before the change hears the first preset",
         Midi({Note(0, 60) + Program(0, 5) + Note(0, 62) + kEnd}),
         std::set{Melodic(0, 0), Melodic(0, 5)}},
        {"a bank select picks the bank of the next change",
         Midi({Bank(1, 8) + Program(1, 4) + Note(1, 60) + "\0\xB1\x20\x05"s + Note(1, 61) + kEnd}),
         std::set{Melodic(8, 4)}},
        {"channel 10 plays the kits", Midi({Note(9, 36) + Program(9, 25) + Note(9, 38) + kEnd}),
         std::set{Drums(0), Drums(25)}},
        {"a channel without notes sounds nothing",
         Midi({Program(2, 40) + Program(0, 30) + Note(0, 60) + kEnd}), std::set{Melodic(0, 30)}},
        {"no notes at all", Midi({tempo + Program(0, 7) + kEnd}), std::set<PresetAsked>{}},
        {"a channel in two tracks: any bank with any program",
         Midi({Bank(0, 2) + Program(0, 5) + kEnd, Note(0, 60) + kEnd}),
         std::set{Melodic(0, 0), Melodic(0, 5), Melodic(2, 0), Melodic(2, 5)}},
        {"running status within a channel's events",
         Midi({Program(0, 9) + "\0\x90\x3C\x64\x10\x3E\x64"s + kEnd}), std::set{Melodic(0, 9)}},
        {"a SysEx", Midi({"\0\xF0\x05\x7E\x7F\x09\x01\xF7"s + Note(0, 60) + kEnd}), std::nullopt},
        {"a bank select on the drum channel", Midi({Bank(9, 1) + Note(9, 36) + kEnd}),
         std::nullopt},
        {"running status after a meta event", Midi({Note(0, 60) + tempo + "\0\x3E\x64"s + kEnd}),
         std::nullopt},
        {"events after the end of the track", Midi({kEnd + Note(0, 60)}), std::nullopt},
        {"a track cut short", Midi({Program(0, 1) + "\0\x90\x3C"s}), std::nullopt},
        {"no MIDI file",
         std::vector<char>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PresetsOfTune(c.midi), c.want) << c.what;
}

TEST(TunePresets, OfTheGamesTunesAreTheirFourInstrumentsAndTheKit) {
    const fs::path assets = ZORVATH_ASSET_DIR;
    EXPECT_EQ(PresetsOfTune(Bytes(assets / "opening.mid")),
              (std::set{Melodic(0, 43), Melodic(0, 46), Melodic(0, 48), Melodic(0, 73)}));
    EXPECT_EQ(PresetsOfTune(Bytes(assets / "VamoM.mid")),
              (std::set{Melodic(0, 29), Melodic(0, 38), Melodic(0, 50), Melodic(0, 80), Drums(0)}));
}

class FontSubset : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " missing";
        fluid_ = Fluid();
        if (fluid_ == nullptr) GTEST_SKIP() << "no FluidSynth";
        whole_ = Bytes(kSoundfont);
    }

    std::optional<std::vector<char>> Subset(const std::vector<char>& font,
                                            const std::set<PresetAsked>& asked) {
        const FontReader read = [&font](std::uint64_t at, std::size_t n, char* into) {
            if (at > font.size() || n > font.size() - at) return false;
            std::memcpy(into, font.data() + at, n);
            return true;
        };
        return SubsetFont(read, font.size(), asked);
    }

    // The loudest sample of `midi` played to its end with the font `bytes`; -1 when the font
    // does not load.
    int Loudest(const std::vector<char>& bytes, const std::vector<char>& midi) {
        fluid_settings_t* settings = NewSynthSettings(*fluid_, kRate);
        fluid_synth_t* synth = fluid_->new_fluid_synth(settings);
        int loudest = -1;
        if (LoadFontBytes(*fluid_, settings, synth, bytes) != FLUID_FAILED) {
            loudest = 0;
            fluid_player_t* player = fluid_->new_fluid_player(synth);
            fluid_->fluid_player_add_mem(player, midi.data(), midi.size());
            fluid_->fluid_player_play(player);
            std::vector<std::int16_t> block(2 * kSynthBlockFrames);
            for (int i = 0; i < 200; ++i) {
                fluid_->fluid_synth_write_s16(synth, kSynthBlockFrames, block.data(), 0, 2,
                                              block.data(), 1, 2);
                for (std::int16_t s : block) loudest = std::max(loudest, std::abs(int{s}));
            }
            fluid_->delete_fluid_player(player);
        }
        fluid_->delete_fluid_synth(synth);
        fluid_->delete_fluid_settings(settings);
        return loudest;
    }

    const FluidCalls* fluid_ = nullptr;
    std::vector<char> whole_;
};

// Well above the dither of a silent synth.
constexpr int kHeard = 100;

TEST_F(FontSubset, LoadsInFluidSynthAndSoundsOnlyThePresetsKept) {
    const std::optional<std::vector<char>> part = Subset(whole_, {Melodic(0, 80)});
    ASSERT_TRUE(part.has_value());
    EXPECT_LT(part->size(), whole_.size() / 10);
    const std::vector<char> kept = Midi({Program(0, 80) + Note(0, 60) + kEnd});
    const std::vector<char> cut = Midi({Program(0, 81) + Note(0, 60) + kEnd});
    EXPECT_GT(Loudest(*part, kept), kHeard);
    EXPECT_LT(Loudest(*part, cut), kHeard) << "program 81 was not asked for";
    EXPECT_GT(Loudest(whole_, cut), kHeard);
}

TEST_F(FontSubset, ItsPresetsFallBackAsTheWholeFontsDo) {
    // Bank 5 has no program 80, so FluidSynth plays bank 0's; the font has no kit 60 either.
    const std::optional<std::vector<char>> part = Subset(whole_, {Melodic(5, 80), Drums(60)});
    ASSERT_TRUE(part.has_value());
    EXPECT_GT(Loudest(*part, Midi({Bank(0, 5) + Program(0, 80) + Note(0, 60) + kEnd})), kHeard);
    EXPECT_GT(Loudest(*part, Midi({Program(9, 60) + Note(9, 38) + kEnd})), kHeard);
}

TEST_F(FontSubset, IsNoneForAFontItCannotCutSafely) {
    std::vector<char> compressed = whole_;
    // Every sample header's type marked as compressed, as an sf3 font's are.
    const std::string shdr = "shdr";
    const auto at = std::search(compressed.begin(), compressed.end(), shdr.begin(), shdr.end());
    ASSERT_NE(at, compressed.end());
    const std::size_t from = static_cast<std::size_t>(at - compressed.begin()) + 8;
    for (std::size_t h = from; h + 46 <= compressed.size(); h += 46) compressed[h + 44] |= 0x10;
    // The second preset's zones said to begin after the third's, as FluidSynth refuses: kept
    // presets whose zones overlap would each be written with all of them.
    std::vector<char> outOfOrder = whole_;
    const std::string phdr = "phdr";
    const auto presets =
        std::search(outOfOrder.begin(), outOfOrder.end(), phdr.begin(), phdr.end());
    ASSERT_NE(presets, outOfOrder.end());
    char* second = &*presets + 8 + 38 + 24;
    WriteLe(second, ReadLe(second + 38, 2) + 1, 2);
    const std::vector<char> cutShort(whole_.begin(), whole_.end() - 100);
    const std::vector<char> notAFont(whole_.begin() + 12, whole_.end());
    const std::vector<char>* fonts[] = {&compressed, &outOfOrder, &cutShort, &notAFont};
    for (const std::vector<char>* font : fonts) {
        EXPECT_FALSE(Subset(*font, {Melodic(0, 80)}).has_value());
    }
    const FontReader failing = [](std::uint64_t, std::size_t, char*) { return false; };
    EXPECT_FALSE(SubsetFont(failing, whole_.size(), {Melodic(0, 80)}).has_value());
}

// A rendering's samples from its start, up to about `seconds`, with the part or all of the font.
std::vector<char> Rendered(const std::vector<char>& midi, FontPart part, int seconds) {
    struct Sink : TuneSink {
        bool Append(const char* bytes, std::size_t n) override {
            wav.insert(wav.end(), bytes, bytes + n);
            if (wav.size() >= limit) stop = true;
            return true;
        }
        bool RewriteHeader(const char* header, std::size_t n) override {
            std::memcpy(wav.data(), header, n);
            return true;
        }
        std::vector<char> wav;
        std::size_t limit = 0;
        std::atomic<bool> stop{false};
    } sink;
    sink.limit = kHeader + std::size_t{4} * kRate * seconds;
    RenderTune(kSoundfont, midi, kRate, sink, &sink.stop, nullptr, part);
    return sink.wav;
}

TEST_F(FontSubset, RendersTheSameBytesAsTheWholeFont) {
    const fs::path assets = ZORVATH_ASSET_DIR;
    const std::vector<char> twoAndKit =
        Midi({Program(0, 73) + Note(0, 72) + Note(0, 76) + kEnd,
              Program(1, 33) + Note(1, 40) + kEnd, Note(9, 36) + Note(9, 38) + Note(9, 42) + kEnd});
    struct Case {
        const char* what;
        std::vector<char> midi;
        int seconds;
    };
    const Case cases[] = {{"two programs and the kit", twoAndKit, 600},
                          {"opening.mid", Bytes(assets / "opening.mid"), 600},
                          {"VamoM.mid", Bytes(assets / "VamoM.mid"), 600}};
    for (const Case& c : cases) {
        // Made, and far smaller: the renderer does not fall back to the whole font.
        const std::optional<std::set<PresetAsked>> asked = PresetsOfTune(c.midi);
        ASSERT_TRUE(asked.has_value()) << c.what;
        const std::optional<std::vector<char>> font = Subset(whole_, *asked);
        ASSERT_TRUE(font.has_value()) << c.what;
        EXPECT_LT(font->size(), whole_.size() / 2) << c.what;
        std::printf("%s: %zu of the font's %zu bytes\n", c.what, font->size(), whole_.size());
        const std::vector<char> part = Rendered(c.midi, FontPart::kTunes, c.seconds);
        const std::vector<char> whole = Rendered(c.midi, FontPart::kWhole, c.seconds);
        ASSERT_GT(whole.size(), kHeader + std::size_t{4} * kRate) << c.what;
        int loudest = 0;
        for (std::size_t i = kHeader; i + 1 < whole.size(); i += 2) {
            std::int16_t s;
            std::memcpy(&s, &whole[i], 2);
            loudest = std::max(loudest, std::abs(int{s}));
        }
        EXPECT_GT(loudest, kHeard) << c.what;
        EXPECT_TRUE(part == whole) << c.what << ": the part of the font renders other bytes";
    }
}

// Soundfonts whose sample headers share their samples: each sample's points are taken once
// however many headers name them, so the part of the font is never larger than the font,
// and where it would not be smaller the font serves whole. The first run renders the tune
// with each as the game does, in a child whose largest resident size is printed beside that
// of FluidSynth loading the font whole; neither ends the child.
TEST_F(FontSubset, SharedSamplesCostNoMoreThanTheFontItself) {
    using testing::FontPlan;
    testing::TempDir dir("zv_shared_samples");
    struct Case {
        const char* what;
        FontPlan plan;  // no headers: the game's own soundfont
    };
    const Case cases[] = {
        {"the game's soundfont", {0, 0}},
        {"100 headers over the whole chunk", {2u << 20, 100}},
        {"1,000 headers over the whole chunk", {2u << 20, 1000}},
        {"1,000 overlapping headers", {2u << 20, 1000, 1000, 1u << 20}},
    };
    const std::vector<char> note = testing::OneNote();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string font = kSoundfont;
        if (c.plan.headers != 0) {
            font = (dir.path / "shared.sf2").string();
            testing::WriteSoundfont(font, c.plan);
        }
        const fs::path folder = dir.path / "cache";
        fs::remove_all(folder);
        const testing::ChildEnd game = testing::InChild(dir.path / "game.txt", [&] {
            RenderedTunes tunes(font, kRate, folder.string());
            tunes.Find(note);
            tunes.WaitUntilIdle();
            return tunes.Find(note) != nullptr ? 0 : 1;
        });
        const testing::ChildEnd alone = testing::InChild(dir.path / "alone.txt", [&] {
            struct : TuneSink {
                bool Append(const char*, std::size_t) override { return true; }
                bool RewriteHeader(const char*, std::size_t) override { return true; }
            } nowhere;
            return RenderTune(font, note, kRate, nowhere, nullptr, nullptr, FontPart::kWhole) ? 0
                                                                                              : 1;
        });
        std::printf(
            "%s: the first run peaks at %.0f MB (%s, %.1f s); FluidSynth with the whole "
            "font at %.0f MB\n",
            c.what, game.peakMB, game.how.c_str(), game.seconds, alone.peakMB);
        EXPECT_EQ(game.how, "exit 0") << game.err;
        EXPECT_EQ(alone.how, "exit 0") << alone.err;
        EXPECT_LT(game.peakMB, alone.peakMB + 100);
        EXPECT_LT(game.peakMB, 200);
        // The tune was rendered, and is heard.
        int loudest = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() != ".wav") continue;
            for (std::int16_t v : testing::Samples(Bytes(e.path()), kHeader)) {
                loudest = std::max(loudest, std::abs(int{v}));
            }
        }
        EXPECT_GT(loudest, kHeard);
    }
}

}  // namespace
}  // namespace zv
