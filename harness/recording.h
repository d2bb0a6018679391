// Recorded games. The recorder sits between the game and the real backend and writes down
// every answer the game could not have known in advance: key and joystick reads, the
// joystick count, the clock seeds, and where the run ended. The player answers those same
// calls from the file, in the same order, and passes the clock, waits, pictures and window
// events on to the backend below, so the game plays frame for frame as it was recorded.
//
// The file is text: a version line, a line of run settings, lines of read tokens (see
// README.md), and an end line; every line after the first carries a checksum of itself
// and its line number.
#pragma once
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/forwarding_backend.h"

namespace zv {

// Version 2: a failed joystick read is what the game reads as a stick at rest. Version 1
// files still play, as the game that wrote them took such a read (see Player::JoyRead).
constexpr int kRecordingVersion = 3;

// A line of the file as written: its text, " ;" and the checksum of its number and text.
std::string RecordingLine(int lineNo, const std::string& content);

// Settings of the run that the game's answers depend on besides the reads.
struct RecordingSettings {
    std::optional<std::uint64_t> seed;  // empty: reseeds come from the clock
    std::uint32_t clockStart = 0;
};

class Recorder : public ForwardingBackend {
   public:
    // Throws std::runtime_error when the file cannot be created.
    Recorder(Backend& below, const std::string& path, const RecordingSettings& settings);
    ~Recorder() override;

    // Writes the end of the run; call once the program has ended normally. Throws
    // std::runtime_error when the file could not be written.
    void Finish();

    std::uint64_t ClockSeed() override;
    std::int16_t AsyncKeyState(Key key) override;
    int JoyCount() override;
    bool JoyRead(int id, JoyReading& out) override;
    bool PollClose() override;

   private:
    void Read(std::string token);  // a read the game made
    void Add(std::string token);   // a token as it goes into the file
    void FlushToken();
    void Unit(std::string unit);  // a token with its run count, into the group finder
    void FlushUnits();            // everything the group finder holds, into the line
    void Place(const std::string& word);
    std::string CloseToken();
    void WriteLine(const std::string& content);

    std::string path_;
    std::ofstream out_;
    int lineNo_ = 1;
    std::string line_;
    std::string pending_;
    std::uint64_t pendingCount_ = 0;
    // Units seen but not yet placed, and a group of them that is repeating.
    std::deque<std::string> window_;
    std::vector<std::string> group_;
    std::uint64_t groupReps_ = 0;
    size_t groupMatched_ = 0;
    std::uint64_t reads_ = 0;
    std::uint64_t pollsSinceRead_ = 0;
    std::uint32_t lastReadTick_ = 0;
    std::uint32_t lastPollTick_ = 0;
    bool closeLogged_ = false;
    bool finished_ = false;
};

// A recording read and checked whole, ready to be played.
struct Recording {
    // A Group token is followed by `number` tokens that play `repeat` times in turn.
    enum class Kind : std::uint8_t { Key, JoyCount, JoyRead, Seed, Close, Group };
    // Small, as a long recording holds millions; its text is made again when needed.
    struct Token {
        std::uint64_t number = 0;  // the count, the seed, or the polls before the close
        JoyReading joy;
        std::uint32_t ms = 0;  // the time from the last read to the close
        std::uint32_t repeat = 1;
        int line = 0;
        int joyId = 0;
        std::int16_t keyState = 0;
        Kind kind = Kind::Key;
        bool joyOk = false;
        Key key = Key::Left;
    };

    // Checks the whole file, line by line, keeping only its settings; throws
    // std::runtime_error naming the line at fault.
    static Recording Read(const std::string& path);

    std::string path;
    int version = kRecordingVersion;
    RecordingSettings settings;
};

// Reads a recording a line at a time, so that memory does not grow with the file.
class RecordingReader {
   public:
    // Opens the file and reads its version and settings lines.
    explicit RecordingReader(const std::string& path);
    // The tokens of the next line that has any; false once the end line is read (and its
    // count of reads checked). Throws std::runtime_error naming the line at fault.
    bool Next(std::vector<Recording::Token>& out);

    int Version() const { return version_; }
    const RecordingSettings& Settings() const { return settings_; }

   private:
    [[noreturn]] void Fail(const std::string& why, int lineNo = 0) const;
    bool NextLine(std::string& line);
    std::string_view Content(const std::string& line) const;

    std::string path_;
    std::ifstream in_;
    int lineNo_ = 0;
    int version_ = 0;
    RecordingSettings settings_;
    std::uint64_t reads_ = 0;
    bool ended_ = false;
};

class Player : public ForwardingBackend {
   public:
    using Kind = Recording::Kind;
    using Token = Recording::Token;

    // Plays a recording that Recording::Read has checked, reading it again as it goes.
    Player(Backend& below, Recording recording);
    // Reads and checks the whole file; throws std::runtime_error naming the line at fault.
    Player(Backend& below, const std::string& path) : Player(below, Recording::Read(path)) {}

    const RecordingSettings& Settings() const { return rec_.settings; }
    // True once the game has asked for more than the recording holds.
    bool UsedUp() const { return closing_; }

    std::uint64_t ClockSeed() override;
    std::int16_t AsyncKeyState(Key key) override;
    int JoyCount() override;
    bool JoyRead(int id, JoyReading& out) override;
    bool PollClose() override;

   private:
    // The next token, which must be of `kind`; null once the recording is used up.
    const Token* Take(Kind kind, const std::string& what);
    // Steps into a group that starts at the next token.
    void Settle();
    // Makes line_[next_] the next token; false once the recording is used up.
    bool Fill();

    Recording rec_;
    std::unique_ptr<RecordingReader> reader_;
    std::vector<Token> line_;  // the tokens of the line being played
    size_t next_ = 0;
    size_t groupAt_ = 0;  // the Group token being played, when groupLeft_ > 0
    std::uint64_t groupLeft_ = 0;
    std::uint64_t takenOfNext_ = 0;
    std::uint64_t pollsSinceRead_ = 0;
    std::uint32_t lastReadTick_ = 0;
    bool closing_ = false;
    int probeReadsLeft_ = 0;  // joystick reads still to come that are the probe's
};

}  // namespace zv
