// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The real sound back end, heard through SDL's disk audio driver (which writes what the
// device would play into a file) or its dummy driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "platform/audio.h"
#include "sound/vamo.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string Asset(const std::string& file) {
    return (fs::path(ZORVATH_ASSET_DIR) / file).string();
}

// The length of a WAV file in milliseconds, from its header.
std::uint32_t WavLengthMs(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &wav, &buf, &len) == nullptr) return 0;
    SDL_FreeWAV(buf);
    const auto frameBytes =
        static_cast<std::uint64_t>(SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels);
    return static_cast<std::uint32_t>(len * 1000ull / (frameBytes * wav.freq));
}

long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count();
}

class SdlAudioTest : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        const char* d = std::getenv("SDL_AUDIODRIVER");
        driver = d != nullptr ? d : "dummy";
    }
    void SetUp() override {
        // Each case starts from the run's own driver, whatever the case before it chose.
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("ZORVATH_SOUNDFONT");
        for (const char* f : {"opening.mid", "VamoM.mid", "ite.wav", "paku.wav"}) {
            ASSERT_TRUE(fs::exists(Asset(f))) << "the game's sound " << Asset(f) << " is missing";
        }
        tmp = fs::temp_directory_path() /
              ("zorvath_audio_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(tmp);
        // Tunes rendered by one case are not played by the next, nor kept anywhere else.
        setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
    }
    void TearDown() override {
        audio.reset();
        fs::remove_all(tmp);
    }

    // Opens the back end on SDL's disk driver, writing into `disk`.
    void OpenOnDisk() {
        disk = (tmp / "out.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
        Open();
    }
    void Open() {
        audio = MakeSdlAudio(be, why);
        vamo = std::make_unique<Vamo>(be, *audio, ZORVATH_ASSET_DIR);
    }
    std::uintmax_t DiskBytes() const { return fs::file_size(disk); }
    // Waits until the device has written `bytes`, so that windows are measured in the
    // device's own time however slowly a loaded machine runs it.
    void WaitForDisk(std::uintmax_t bytes) const {
        const auto start = Clock::now();
        while (DiskBytes() < bytes && MsSince(start) < 20000) {
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    // RMS of the 16-bit stereo samples written to the disk file from byte `from` on, over
    // full scale 32768. The back end must be closed first so that the file is complete.
    double Rms(std::uintmax_t from, std::uintmax_t to) const {
        std::ifstream in(disk, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from & ~std::uintmax_t{3}));
        std::vector<std::int16_t> s((to - from) / 2);
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
        double sum = 0;
        for (std::int16_t v : s) sum += static_cast<double>(v) * v;
        return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    }
    static std::uintmax_t BytesOf(int ms) { return static_cast<std::uintmax_t>(ms) * 441 * 4 / 10; }

    void ExpectDiskFormat() {
        const std::unique_ptr<SdlAudioParts> parts = PartsOf(*audio);
        ASSERT_NE(parts, nullptr) << "no device: " << why;
        ASSERT_EQ(parts->device.freq, 44100);
        ASSERT_EQ(parts->device.format, AUDIO_S16SYS);
        ASSERT_EQ(parts->device.channels, 2);
        ASSERT_EQ(parts->mixer->Rate(), 44100);
    }
    // Whether the effect's channel sounds; a device must be open.
    bool EffectSounding() const { return PartsOf(*audio)->mixer->EffectSounding(); }

    static inline std::string driver;
    fs::path tmp;
    std::string disk;
    std::string why;
    HeadlessBackend be;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Vamo> vamo;
};

// A wrong soundfont or a synth that is never fed would load without error and play silence,
// so this listens to what comes out.
TEST_F(SdlAudioTest, OpeningMusicIsHeardAndSilenceIsSilent) {
    if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " not installed";
    OpenOnDisk();
    ASSERT_EQ(why, "");
    ExpectDiskFormat();

    WaitForDisk(BytesOf(200));
    const auto musicFrom = DiskBytes();
    vamo->PlayMusic("opening", 45748);
    const auto musicTo = musicFrom + BytesOf(2000);
    WaitForDisk(musicTo);
    vamo->PlayMusic(" ", 0);
    const auto closed = DiskBytes();
    const auto quietFrom = closed + BytesOf(1500);  // the reverb's tail fades first
    const auto quietTo = closed + BytesOf(2000);
    WaitForDisk(quietTo);
    audio.reset();

    ASSERT_GE(musicTo - musicFrom, BytesOf(1500)) << "the device did not move";
    const double music = Rms(musicFrom, musicTo);
    const double quiet = Rms(quietFrom, quietTo);
    std::printf("music RMS %.1f, after close all %.1f\n", music, quiet);
    EXPECT_GT(music, 300.0) << "the music is (nearly) silent";
    EXPECT_LT(quiet, 30.0) << "close all did not stop the music";
}

// Playing a tune again starts it from its first note (a MIDI player left as it is would resume).
// The tune here is one half-second note and then two seconds of rest, so a replay during
// the rest is heard only if it starts from the beginning.
TEST_F(SdlAudioTest, ReplayStartsFromTheBeginning) {
    if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " not installed";
    const unsigned char tune[] = {
        'M',  'T',  'h',  'd',  0,    0, 0, 6,  0,    0,    0,
        1,    0x01, 0xE0,                                          // one track, 480 ticks a beat
        'M',  'T',  'r',  'k',  0,    0, 0, 17, 0x00, 0xC0, 0x00,  // piano
        0x00, 0x90, 60,   110,                                     // middle C
        0x83, 0x60, 0x80, 60,   0,                                 // off after a beat (0.5 s)
        0x8F, 0x00, 0xFF, 0x2F, 0x00,                              // end four beats later
    };
    const std::string path = (tmp / "one_note.mid").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tune), sizeof tune);
    OpenOnDisk();
    ASSERT_EQ(why, "");
    ExpectDiskFormat();

    auto play = [&] {
        audio->CloseAll();
        ASSERT_TRUE(audio->OpenMusic(path));
        ASSERT_TRUE(audio->PlayMusic());
    };
    const auto first = DiskBytes();
    play();
    WaitForDisk(first + BytesOf(1500));  // into the rest; the reverb fades
    const auto replay = DiskBytes();
    play();
    WaitForDisk(replay + BytesOf(600));
    audio.reset();

    const double before = Rms(replay - BytesOf(400), replay);
    const double after = Rms(replay, replay + BytesOf(500));
    std::printf("RMS before the replay %.1f, after %.1f\n", before, after);
    EXPECT_GT(after, 300.0) << "the replay did not start from the first note";
    EXPECT_GT(after, 5 * before);
}

// The soundfont loads in the background; a tune started at once, as the title's is, still
// plays once it has loaded.
TEST_F(SdlAudioTest, TuneStartedBeforeTheSoundfontIsReadyStillPlays) {
    if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " not installed";
    OpenOnDisk();
    ASSERT_EQ(why, "");
    vamo->PlayMusic("opening", 45748);
    const auto from = DiskBytes();
    WaitForDisk(from + BytesOf(2000));
    audio.reset();
    const double music = Rms(from + BytesOf(1000), from + BytesOf(2000));
    std::printf("music RMS %.1f\n", music);
    EXPECT_GT(music, 300.0) << "the tune waiting for the soundfont never started";
}

TEST_F(SdlAudioTest, NewEffectStopsTheOneStillPlaying) {
    Open();
    ASSERT_NE(PartsOf(*audio), nullptr) << why;
    const long long length = WavLengthMs(Asset("paku.wav"));
    ASSERT_GT(length, 100) << "paku is too short to see a restart";
    const long long slack = std::min<long long>(60, length / 4);  // what the mixer runs ahead

    vamo->PlayEffect("paku", 0);
    ASSERT_TRUE(EffectSounding());
    std::this_thread::sleep_for(milliseconds(length / 2));
    const auto restart = Clock::now();
    vamo->PlayEffect("paku", 0);
    int most = 0;
    while (EffectSounding() && MsSince(restart) < length + 3000) {
        most = std::max(most, static_cast<int>(EffectSounding()));
        std::this_thread::sleep_for(milliseconds(1));
    }
    const long long ended = MsSince(restart);
    EXPECT_EQ(most, 1) << "the second paku never sounded";
    EXPECT_GE(ended, length - slack) << "the second paku ended with the first";
    EXPECT_LT(ended, length + 3000);
}

TEST_F(SdlAudioTest, WaitingEffectReturnsWhenItHasEnded) {
    Open();
    ASSERT_NE(PartsOf(*audio), nullptr) << why;
    const long long length = WavLengthMs(Asset("ite.wav"));
    ASSERT_GT(length, 0);
    const auto start = Clock::now();
    vamo->PlayEffect("ite", 1);
    const long long took = MsSince(start);
    EXPECT_FALSE(EffectSounding());
    EXPECT_GE(took, length - 60);  // the mixer is done a buffer or two before the device
    EXPECT_LT(took, length + 3000) << "the wait hung";

    const auto async = Clock::now();
    vamo->PlayEffect("ite", 0);
    EXPECT_LT(MsSince(async), length / 2);
    EXPECT_TRUE(EffectSounding());
}

// A tune that cannot be read is said once, in one line naming it and why, however often the
// game opens it; one that is not there is the game's silence, and says nothing.
TEST_F(SdlAudioTest, BadFilesPlayNothingAndNeverHang) {
    Open();
    ASSERT_NE(PartsOf(*audio), nullptr) << why;
    std::ofstream(tmp / "broken.wav") << "RIFF but not really a wave file";
    std::ofstream(tmp / "broken.mid") << "MThd but not really a MIDI file";
    {
        // A real tune cut short: its track runs past the end of the file.
        std::ifstream in(Asset("VamoM.mid"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(tmp / "cut.mid", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // Whole, but its header counts a track it does not have.
    std::ofstream(tmp / "lying.mid", std::ios::binary)
        << std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
    ASSERT_EQ(::mkfifo((tmp / "pipe.mid").c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* why;  // null for no line
    } tunes[] = {
        {tmp / "missing.mid", nullptr},
        {tmp / " .mid", nullptr},
        {tmp / "broken.mid", "it is no MIDI file"},
        {tmp / "cut.mid", "it is cut short: a chunk runs past its end"},
        {tmp / "lying.mid", "it holds 1 of the 2 tracks its header counts"},
        {tmp / "pipe.mid", "it is a pipe, not a regular file"},
        {tmp, "it is a folder, not a regular file"},
    };
    for (const auto& t : tunes) {
        SCOPED_TRACE(t.path.string());
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            audio->CloseAll();
            EXPECT_FALSE(audio->OpenMusic(t.path.string()));
            EXPECT_FALSE(audio->PlayMusic());
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, t.why == nullptr ? std::string()
                                         : "zorvath: cannot play the tune " + t.path.string() +
                                               ": " + t.why + "\n");
    }
    for (const fs::path& p : {tmp / "missing.wav", tmp / "broken.wav"}) {
        SCOPED_TRACE(p.string());
        const auto start = Clock::now();
        audio->PlayEffect(p.string(), true);
        audio->PlayEffect(p.string(), false);
        EXPECT_LT(MsSince(start), 1000);
        EXPECT_FALSE(EffectSounding());
    }
    if (fs::exists(kSoundfont)) {
        EXPECT_TRUE(audio->OpenMusic(Asset("VamoM.mid")));
        EXPECT_TRUE(audio->PlayMusic());
    }
}

// Without a device the game goes on silently, and a waiting effect still takes its length
// on the game's clock.
TEST_F(SdlAudioTest, NoDeviceGivesSilentAudio) {
    setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    Open();
    EXPECT_NE(why, "");
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    vamo->PlayMusic("opening", 45748);
    EXPECT_EQ(vamo->MusicLen, 45748);
    vamo->PlayEffect("paku", 0);
    EXPECT_EQ(be.waitedMs, 0u);
    vamo->PlayEffect("ite", 1);
    EXPECT_EQ(be.waitedMs, WavLengthMs(Asset("ite.wav")));
    vamo->PlayMusic(" ", 0);
    vamo->CloseAll();
}

// Without a usable soundfont the music is silent and says why; effects still sound.
TEST_F(SdlAudioTest, NoSoundfontSilencesOnlyTheMusic) {
    std::ofstream(tmp / "not_a_font.sf2") << "this is not a soundfont";
    // Looks like one at its head, so the synthesizer's own reader is what finds it broken.
    std::ofstream(tmp / "broken.sf2", std::ios::binary)
        << std::string("RIFF\x10\0\0\0sfbkLIST\0\0\0\0", 20);
    fs::create_directories(tmp / "folder.sf2");
    ASSERT_EQ(::mkfifo((tmp / "pipe.sf2").c_str(), 0600), 0);
    const struct {
        fs::path font;
        std::string why;
    } fonts[] = {
        {tmp / "missing.sf2", "soundfont " + (tmp / "missing.sf2").string() + " is missing"},
        {tmp / "not_a_font.sf2", (tmp / "not_a_font.sf2").string() + " is not a soundfont"},
        {tmp / "folder.sf2", "cannot read the soundfont " + (tmp / "folder.sf2").string() +
                                 ": it is a folder, not a regular file"},
        {tmp / "pipe.sf2", "cannot read the soundfont " + (tmp / "pipe.sf2").string() +
                               ": it is a pipe, not a regular file"},
    };
    for (const auto& [font, said] : fonts) {
        SCOPED_TRACE(font.string());
        setenv("ZORVATH_SOUNDFONT", font.c_str(), 1);
        Open();
        EXPECT_EQ(why, "no music: " + said);
        EXPECT_FALSE(audio->OpenMusic(Asset("opening.mid")));
        EXPECT_FALSE(audio->PlayMusic());
        audio->PlayEffect(Asset("paku.wav"), false);
        EXPECT_TRUE(EffectSounding());
        vamo.reset();
        audio.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio system was left open";
    }
    // That one is found broken while it loads, in the background once the first tune wants
    // it (the title's, at once): one line of ours then.
    setenv("ZORVATH_SOUNDFONT", (tmp / "broken.sf2").c_str(), 1);
    ::testing::internal::CaptureStderr();
    Open();
    audio->OpenMusic(Asset("opening.mid"));
    vamo.reset();
    audio.reset();  // waits for the loading to end
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("CRITICAL"), std::string::npos) << "a library's own line: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot load the soundfont"), std::string::npos) << said;
}

// A soundfont's path in a line of ours shows its control bytes as \xNN, so a folder name
// holding a line end cannot forge a second line: whether the file is missing, is no
// soundfont, or is found broken while it loads.
TEST_F(SdlAudioTest, ASoundfontPathIsSaidWithItsControlBytesShown) {
    const fs::path folder = tmp / "evil\n\x1b[2Jfonts";
    fs::create_directories(folder);
    std::ofstream(folder / "not_a_font.sf2") << "this is not a soundfont";
    std::ofstream(folder / "broken.sf2", std::ios::binary)
        << std::string("RIFF\x10\0\0\0sfbkLIST\0\0\0\0", 20);
    const std::string shown = (tmp / "evil\\x0a\\x1b[2Jfonts").string();
    for (const char* name : {"missing.sf2", "not_a_font.sf2"}) {
        SCOPED_TRACE(name);
        setenv("ZORVATH_SOUNDFONT", (folder / name).c_str(), 1);
        Open();
        EXPECT_NE(why.find(shown + "/" + name), std::string::npos) << why;
        EXPECT_EQ(why.find_first_of("\n\x1b"), std::string::npos) << why;
        vamo.reset();
        audio.reset();
    }
    setenv("ZORVATH_SOUNDFONT", (folder / "broken.sf2").c_str(), 1);
    ::testing::internal::CaptureStderr();
    Open();
    audio->OpenMusic(Asset("opening.mid"));
    vamo.reset();
    audio.reset();  // waits for the loading to end
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    EXPECT_NE(said.find("cannot load the soundfont " + shown + "/broken.sf2"), std::string::npos)
        << said;
}

// The effects' loudness and the mute, heard in what the device gets: a whole "paku" with
// silence on both sides, so where the mixer puts it in the stream does not matter.
TEST_F(SdlAudioTest, EffectsVolumeAndMuteReachTheDevice) {
    OpenOnDisk();
    ExpectDiskFormat();
    const int length = static_cast<int>(WavLengthMs(Asset("paku.wav")));
    auto heard = [&] {
        const auto from = DiskBytes();
        audio->PlayEffect(Asset("paku.wav"), false);
        const auto to = from + BytesOf(length + 250);
        WaitForDisk(to + BytesOf(50));
        return std::make_pair(from, to);
    };
    const struct {
        const char* what;
        int effects;
        int toggles;   // presses of M before the sound
        double share;  // of the full loudness
    } cases[] = {
        {"full", 100, 0, 1.0}, {"half", 50, 0, 0.5},   {"a fifth", 20, 0, 0.2},
        {"none", 0, 0, 0.0},   {"muted", 100, 1, 0.0}, {"unmuted", 50, 2, 0.5},
    };
    std::vector<std::pair<std::uintmax_t, std::uintmax_t>> spans;
    for (const auto& c : cases) {
        audio->SetVolumes(100, c.effects);
        for (int i = 0; i < c.toggles; ++i) audio->ToggleMute();
        spans.push_back(heard());
        if (c.toggles % 2 == 1) audio->ToggleMute();
    }
    audio.reset();
    const double full = Rms(spans[0].first, spans[0].second);
    ASSERT_GT(full, 300.0) << "paku was not heard";
    for (size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const double share = Rms(spans[i].first, spans[i].second) / full;
        std::printf("effects %s: %.3f of full\n", cases[i].what, share);
        EXPECT_NEAR(share, cases[i].share, 0.03);
    }
}

// The music's loudness, heard in the same opening bars played live at each loudness.
TEST_F(SdlAudioTest, MusicVolumeAndMuteReachTheDevice) {
    if (!fs::exists(kSoundfont)) GTEST_SKIP() << "soundfont " << kSoundfont << " not installed";
    OpenOnDisk();
    ASSERT_EQ(why, "");
    ExpectDiskFormat();
    vamo->PlayMusic("opening", 45748);  // the soundfont loads meanwhile
    WaitForDisk(DiskBytes() + BytesOf(1000));
    const struct {
        const char* what;
        int music;
        bool muted;
        double share;
    } cases[] = {
        {"full", 100, false, 1.0},
        {"a quarter", 25, false, 0.25},
        {"muted", 100, true, 0.0},
    };
    std::vector<std::uintmax_t> starts;
    for (const auto& c : cases) {
        vamo->PlayMusic(" ", 0);
        WaitForDisk(DiskBytes() + BytesOf(1200));  // the reverb fades
        audio->SetVolumes(c.music, 100);
        if (c.muted) audio->ToggleMute();
        starts.push_back(DiskBytes());
        vamo->PlayMusic("opening", 45748);
        WaitForDisk(starts.back() + BytesOf(1300));
        if (c.muted) audio->ToggleMute();
    }
    audio.reset();
    auto rms = [&](std::uintmax_t at) { return Rms(at + BytesOf(200), at + BytesOf(1200)); };
    const double full = rms(starts[0]);
    ASSERT_GT(full, 300.0) << "the music was not heard";
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const double share = rms(starts[i]) / full;
        std::printf("music %s: %.3f of full\n", cases[i].what, share);
        EXPECT_NEAR(share, cases[i].share, 0.08);
    }
}

// A muted sound still plays, silently: the mixer keeps it for its length, and the
// death sound holds the game exactly as long on the game's clock, with sound or without.
TEST_F(SdlAudioTest, MutingChangesNoWait) {
    const std::uint32_t ite = WavLengthMs(Asset("ite.wav"));
    for (const char* device : {"dummy", "no_such_audio_driver"}) {
        for (const bool muted : {false, true}) {
            SCOPED_TRACE(std::string(device) + (muted ? ", muted" : ""));
            setenv("SDL_AUDIODRIVER", device, 1);
            Open();
            const bool real = why.empty();
            audio->SetVolumes(100, 60);
            if (muted) audio->ToggleMute();
            if (real) {
                EXPECT_EQ(PartsOf(*audio)->mixer->EffectsLevel(), muted ? 0 : 60);
            }
            be.waitedMs = 0;
            vamo->PlayEffect("ite", 1);
            EXPECT_EQ(be.waitedMs, ite);
            vamo->PlayEffect("paku", 0);
            if (real) {
                EXPECT_TRUE(EffectSounding()) << "a muted effect must still take its time";
            }
            EXPECT_EQ(be.waitedMs, ite);
            vamo.reset();
            audio.reset();
        }
    }
}

}  // namespace
}  // namespace zv
