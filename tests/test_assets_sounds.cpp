// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The committed tunes and effects: read back as the players read them and checked for the
// properties the game relies on (loop lengths, instruments, drums, PCM format, loudness).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Loads the tunes and effects from ZORVATH_ASSET_DIR and measures them. A tune goes from file
// bytes through parseSmf, which checks the chunks and passes each track body to readTrack; the
// Tune fixture keeps the result for the test bodies. An effect is decoded by SDL and copied into a
// sample vector by its own fixture. The MIDI reader answers damaged input with an empty result or
// false, and it is tried first on a tiny hand-made file whose length is known.
Bytes readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error; the Tune fixture tests for
    // that before parsing.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- A small Standard MIDI File reader -------------------------------------------------

struct ChannelEvent {
    // Counted from the start of the track, with the deltas already summed.
    std::uint32_t tick;
    int kind;  // status high nibble: 0x80 note-off, 0x90 note-on, 0xC0 program, ...
    // Zero-based, so the drum channel, number ten, is 9 here.
    int channel;
    int data1;
    // Stays 0 for program change and channel pressure, which carry a single data byte.
    int data2;
};

struct Tempo {
    std::uint32_t tick;
    // Microseconds per quarter note; 500000 is 120 beats a minute.
    std::uint32_t micros;
};

struct Smf {
    int format = -1;
    // Ticks per quarter note as long as bit 15 is clear.
    int division = 0;
    int trackCount = 0;
    // Tracks follow one another here, so ticks can jump back where the next track begins.
    std::vector<ChannelEvent> events;  // of all tracks, each track's in order
    // Merged from the tracks and sorted by tick at the end of parseSmf, because millisAt walks
    // them in time order.
    std::vector<Tempo> tempos;
    std::vector<std::uint32_t> trackEnds;  // tick of each track's end of track
};

// A cursor over the bytes from one index up to, but not including, another. Reads and skips check
// what remains first, so at_ does not pass to_ and the unsigned subtraction cannot wrap. It keeps
// a reference, so the byte vector has to outlive it.
class Reader {
   public:
    Reader(const Bytes& bytes, std::size_t from, std::size_t to)
        : bytes_(bytes), at_(from), to_(to) {}
    bool done() const { return at_ >= to_; }
    // Reads n bytes, most significant first, with n at most 4 to fit the result. The bytes 01 E0
    // give 480. A short read leaves the cursor where it was.
    std::optional<std::uint32_t> big(int n) {
        if (to_ - at_ < static_cast<std::size_t>(n)) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | bytes_[at_++];
        return v;
    }
    // Seven bits per byte, the top bit saying that another follows: 83 60 is 3 * 128 + 96 = 480. A
    // fourth byte that still asks for more is refused.
    std::optional<std::uint32_t> varLen() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = big(1);
            if (!b) return std::nullopt;
            v = v << 7 | (*b & 0x7F);
            if ((*b & 0x80) == 0) return v;
        }
        return std::nullopt;
    }
    bool skip(std::uint32_t n) {
        if (to_ - at_ < n) return false;
        at_ += n;
        return true;
    }
    std::size_t at() const { return at_; }

   private:
    const Bytes& bytes_;
    std::size_t at_;
    std::size_t to_;
};

// Appends one track's events, tempos and end to smf. After a false return smf may hold part of the
// track, so the caller has to discard it.
bool readTrack(const Bytes& bytes, std::size_t from, std::size_t to, Smf& smf) {
    Reader r(bytes, from, to);
    std::uint32_t tick = 0;
    int running = 0;
    while (!r.done()) {
        const auto delta = r.varLen();
        // This byte is either a status or, under running status, already the first data byte. It
        // is kept so that data1 can be taken from it further down.
        auto first = delta ? r.big(1) : std::nullopt;
        if (!first) return false;
        // Meta and system events advance the time as well, so the delta is added before the kind
        // of event is known.
        tick += *delta;
        int status = static_cast<int>(*first);
        if (status < 0x80) {
            if (running == 0) return false;  // data byte without a status to run on
            status = running;
        }
        if (status >= 0xF0) running = 0;  // meta and system events cancel running status
        if (status == 0xFF) {
            const auto type = r.big(1);
            const auto length = type ? r.varLen() : std::nullopt;
            if (!length) return false;
            // The body's position is noted before skipping, so the tempo can be read from it by a
            // second Reader while this one has moved on.
            const std::size_t body = r.at();
            if (!r.skip(*length)) return false;
            if (*type == 0x51) {
                if (*length != 3) return false;
                smf.tempos.push_back(Tempo{tick, Reader(bytes, body, body + 3).big(3).value()});
            }
            if (*type == 0x2F) {
                smf.trackEnds.push_back(tick);
                return r.done();  // end of track must be the chunk's last event
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = r.varLen();
            if (!length || !r.skip(*length)) return false;
            continue;
        }
        if (status > 0xF0) return false;
        running = status;
        int data1 = static_cast<int>(*first);
        // With a status byte present, data1 is still to be read; under running status the byte in
        // hand is data1.
        if (*first >= 0x80) {
            const auto b = r.big(1);
            if (!b) return false;
            data1 = static_cast<int>(*b);
        }
        const int kind = status & 0xF0;
        int data2 = 0;
        if (kind != 0xC0 && kind != 0xD0) {
            const auto b = r.big(1);
            if (!b) return false;
            data2 = static_cast<int>(*b);
        }
        smf.events.push_back(ChannelEvent{tick, kind, status & 0x0F, data1, data2});
    }
    return false;  // no end of track
}

std::optional<Smf> parseSmf(const Bytes& bytes) {
    Smf smf;
    Reader header(bytes, 0, bytes.size());
    // The tag is "MThd" and the header length 6. An empty optional is unequal to a number, so a
    // file too short for these reads is refused here as well.
    if (header.big(4) != 0x4D546864u || header.big(4) != 6u) return std::nullopt;
    const auto format = header.big(2);
    const auto tracks = header.big(2);
    const auto division = header.big(2);
    // Testing the last field is enough: once a two-byte read fails, the cursor stays put and the
    // later ones fail too.
    if (!division) return std::nullopt;
    smf.format = static_cast<int>(*format);
    smf.trackCount = static_cast<int>(*tracks);
    smf.division = static_cast<int>(*division);
    std::size_t at = header.at();
    for (int i = 0; i < smf.trackCount; ++i) {
        Reader chunk(bytes, at, bytes.size());
        const auto id = chunk.big(4);
        const auto length = chunk.big(4);
        // Chunks other than "MTrk" are refused, not skipped. The length is compared with the bytes
        // that remain before it is used as an end position.
        if (id != 0x4D54726Bu || !length || bytes.size() - chunk.at() < *length)
            return std::nullopt;
        if (!readTrack(bytes, chunk.at(), chunk.at() + *length, smf)) return std::nullopt;
        at = chunk.at() + *length;
    }
    // Bytes left over after the last track make the file invalid.
    if (at != bytes.size()) return std::nullopt;
    // The stable sort keeps file order among tempos on the same tick, so the last of them takes
    // effect in millisAt.
    std::stable_sort(smf.tempos.begin(), smf.tempos.end(),
                     [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    return smf;
}

// Milliseconds from the start to tick, through the tempo map (120 bpm until the first tempo).
double millisAt(const Smf& smf, std::uint32_t tick) {
    double micros = 0.0;
    std::uint32_t from = 0;
    std::uint32_t tempo = 500000;
    for (const Tempo& t : smf.tempos) {
        if (t.tick >= tick) break;
        // Closes the stretch up to this change at the old tempo. In the tiny file, 480 ticks at
        // 500000 give 500 ms, and the remaining 480 at 250000 add 250 ms.
        micros += double(t.tick - from) * tempo / smf.division;
        from = t.tick;
        tempo = t.micros;
    }
    micros += double(tick - from) * tempo / smf.division;
    return micros / 1000.0;
}

// The longest track decides the length. At least one track end has to exist.
double lengthMillis(const Smf& smf) {
    return millisAt(smf, *std::max_element(smf.trackEnds.begin(), smf.trackEnds.end()));
}

// A one-track file: tempo 500000 at 0, 250000 at tick 480, one note, end at tick 960.
Bytes tinySmf() {
    const Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us
                         0x00, 0xC0, 0x05,                          // program 5
                         0x00, 0x90, 0x3C, 0x64,                    // note on
                         0x83, 0x60, 0x3C, 0x00,                    // 480: running status off
                         0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // 480: 250000 us
                         0x83, 0x60, 0xFF, 0x2F, 0x00};             // 960: end of track
    // Format 1, one track, division 01 E0 = 480. The track length is written into a single byte,
    // so the track has to stay below 256 bytes.
    Bytes file = {
        'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 1, 0,
        1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    for (std::uint8_t b : track) file.push_back(b);
    return file;
}

TEST(SmfReader, FollowsTempoChangesAndRunningStatus) {
    const auto smf = parseSmf(tinySmf());
    ASSERT_TRUE(smf);
    EXPECT_DOUBLE_EQ(lengthMillis(*smf), 500.0 + 250.0);
    // Program change, note-on and the release under running status; tempos and the end of track
    // are not stored as events.
    ASSERT_EQ(smf->events.size(), 3u);
    EXPECT_EQ(smf->events[2].kind, 0x90);  // a note-on of velocity 0 ends the note
    EXPECT_EQ(smf->events[2].data2, 0);
}

TEST(SmfReader, RejectsDamagedFiles) {
    Bytes truncated = tinySmf();
    // The chunk still declares its full length, so it now reaches one byte past the end of the
    // file.
    truncated.pop_back();
    EXPECT_FALSE(parseSmf(truncated));

    Bytes noEnd = tinySmf();
    // The length byte 0 after it stays valid, so the missing end of track is what fails.
    noEnd[noEnd.size() - 2] = 0x01;  // end of track turned into a text event
    EXPECT_FALSE(parseSmf(noEnd));

    Bytes badChunk = tinySmf();
    // The header chunk takes 14 bytes, so index 14 is the first letter of the track's tag.
    badChunk[14] = 'X';
    EXPECT_FALSE(parseSmf(badChunk));
}

// Test names from the file names: "VamoM.mid" runs as .../VamoM.
template <typename Case>
std::string fileStem(const ::testing::TestParamInfo<Case>& param) {
    const std::string name = param.param.file;
    // GoogleTest names cannot contain a dot, so the extension is cut off.
    return name.substr(0, name.find('.'));
}

// --- The two tunes ------------------------------------------------------------------------

struct TuneCase {
    const char* file;
    double loopMillis;
    bool drums;
};

// GoogleTest finds this overload by the argument's type and prints the file name for a failing
// case.
void PrintTo(const TuneCase& c, std::ostream* out) {
    *out << c.file;
}

class Tune : public ::testing::TestWithParam<TuneCase> {
   protected:
    // A failed ASSERT here keeps the test body from running, so the bodies can rely on a parsed
    // file.
    void SetUp() override {
        const Bytes bytes = readFile(std::string(ZORVATH_ASSET_DIR) + "/" + GetParam().file);
        ASSERT_FALSE(bytes.empty()) << GetParam().file << " is missing";
        auto parsed = parseSmf(bytes);
        ASSERT_TRUE(parsed) << GetParam().file << " is not a well-formed MIDI file";
        smf = *parsed;
    }
    Smf smf;
};

bool isNoteOn(const ChannelEvent& e) {
    return e.kind == 0x90 && e.data2 > 0;
}
bool isNoteOff(const ChannelEvent& e) {
    return e.kind == 0x80 || (e.kind == 0x90 && e.data2 == 0);
}

TEST_P(Tune, IsFormatOneWithATempoMapAndEndsAtTheLoopLength) {
    EXPECT_EQ(smf.format, 1);
    EXPECT_GE(smf.trackCount, 3);
    // With bit 15 set the division counts timecode frames, and millisAt's arithmetic would not
    // hold.
    EXPECT_EQ(smf.division & 0x8000, 0) << "timecode division";
    EXPECT_FALSE(smf.tempos.empty());
    EXPECT_EQ(static_cast<int>(smf.trackEnds.size()), smf.trackCount);
    const double length = lengthMillis(smf);
    EXPECT_NEAR(length, GetParam().loopMillis, 100.0);
    std::printf("%s: %.3f ms\n", GetParam().file, length);
}

TEST_P(Tune, EveryNoteIsReleasedBeforeTheEnd) {
    const std::uint32_t end = *std::max_element(smf.trackEnds.begin(), smf.trackEnds.end());
    // A count and not a flag: a key struck twice before its release needs two note-offs.
    std::map<std::pair<int, int>, int> sounding;  // (channel, key) -> count
    for (const ChannelEvent& e : smf.events) {
        ASSERT_LE(e.tick, end);
        if (isNoteOn(e)) ++sounding[{e.channel, e.data1}];
        if (isNoteOff(e)) {
            auto& count = sounding[{e.channel, e.data1}];
            EXPECT_GT(count, 0) << "note-off without note-on, key " << e.data1;
            // Holding the count at zero keeps a stray note-off from hiding a later note that is
            // left sounding.
            if (count > 0) --count;
        }
    }
    for (const auto& [note, count] : sounding)
        EXPECT_EQ(count, 0) << "channel " << note.first + 1 << " key " << note.second;
}

TEST_P(Tune, ChoosesAnInstrumentBeforeEveryMelodicChannelPlays) {
    std::map<int, std::uint32_t> programAt;
    std::map<int, std::set<int>> keys;
    for (const ChannelEvent& e : smf.events) {
        // Just the first program change of a channel is kept.
        if (e.kind == 0xC0 && !programAt.count(e.channel)) programAt[e.channel] = e.tick;
        if (isNoteOn(e)) {
            keys[e.channel].insert(e.data1);
            if (e.channel != 9) {
                // Events are stored track by track, so the program change has to come first in the
                // file as well as in time.
                ASSERT_TRUE(programAt.count(e.channel)) << "channel " << e.channel + 1;
                EXPECT_LE(programAt[e.channel], e.tick);
            }
        }
    }
    EXPECT_GE(programAt.size(), 3u);
    int melodic = 0;
    for (const auto& [channel, played] : keys)
        if (channel != 9 && played.size() >= 8) ++melodic;
    EXPECT_GE(melodic, 1) << "no part with a melody";
}

TEST_P(Tune, DrumsPlayOnChannelTenOnlyWhereWanted) {
    std::set<int> drumKeys;
    for (const ChannelEvent& e : smf.events)
        if (isNoteOn(e) && e.channel == 9) drumKeys.insert(e.data1);
    if (!GetParam().drums) {
        EXPECT_TRUE(drumKeys.empty());
        return;
    }
    EXPECT_TRUE(drumKeys.count(36) || drumKeys.count(35)) << "no bass drum";
    EXPECT_TRUE(drumKeys.count(38) || drumKeys.count(40)) << "no snare";
    // 35 to 81 is the General MIDI percussion range.
    for (int key : drumKeys) EXPECT_TRUE(key >= 35 && key <= 81) << key << " is no GM drum";
}

INSTANTIATE_TEST_SUITE_P(Music, Tune,
                         ::testing::Values(TuneCase{"opening.mid", 45748.0, false},
                                           TuneCase{"VamoM.mid", 38621.0, true}),
                         fileStem<TuneCase>);

// --- The two effects ----------------------------------------------------------------------

struct EffectCase {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << c.file;
}

class Effect : public ::testing::TestWithParam<EffectCase> {
   protected:
    void SetUp() override {
        const std::string path = std::string(ZORVATH_ASSET_DIR) + "/" + GetParam().file;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buffer, &length), nullptr)
            << path << ": " << SDL_GetError();
        // The bytes are copied straight into Sint16 below, which fits this format alone.
        ASSERT_EQ(format.format, AUDIO_S16LSB);
        ASSERT_TRUE(format.channels == 1 || format.channels == 2);
        // SDL gives the length in bytes, and a sample takes two.
        samples.resize(length / 2);
        std::memcpy(samples.data(), buffer, samples.size() * 2);
        SDL_FreeWAV(buffer);
    }
    // Stereo samples are interleaved: 44100 values in two channels at 22050 Hz last one second.
    double seconds() const { return double(samples.size()) / format.channels / format.freq; }
    // Loudness of the samples from one index up to another, as a fraction of full scale. The range
    // must not be empty, because its size is the divisor.
    double rms(std::size_t from, std::size_t to) const {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(to - from)) / 32768.0;
    }
    SDL_AudioSpec format{};
    std::vector<Sint16> samples;
};

TEST_P(Effect, HasTheStatedLength) {
    EXPECT_TRUE(format.freq == 22050 || format.freq == 44100) << format.freq;
    EXPECT_GE(seconds(), GetParam().minSeconds);
    EXPECT_LE(seconds(), GetParam().maxSeconds);
}

TEST_P(Effect, IsAudibleWithoutClippingAndEndsInSilence) {
    EXPECT_GT(rms(0, samples.size()), 0.05);
    int run = 0;
    int longest = 0;
    for (Sint16 s : samples) {
        // Counts neighbouring values at either limit; up to two in a row are accepted.
        run = (s >= 32767 || s <= -32767) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, 3) << "clipped run of " << longest << " samples";
    // The last 5 ms: a sound cut off loud would click.
    const std::size_t tail = std::size_t(format.freq) * format.channels / 200;
    EXPECT_LT(rms(samples.size() - tail, samples.size()), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sounds, Effect,
                         ::testing::Values(EffectCase{"ite.wav", 0.8, 1.2},
                                           EffectCase{"paku.wav", 0.12, 0.18}),
                         fileStem<EffectCase>);

}  // namespace
