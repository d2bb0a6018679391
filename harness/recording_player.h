// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The player: a backend wrapper that answers the game's reads from a recording.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness/recording_format.h"
#include "harness/recording_reader.h"
#include "platform/backend.h"
#include "platform/forwarding_backend.h"

namespace zv {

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

   protected:
    // On a virtual clock, a stretch of reads that answer alike is not played read by read:
    // once a wait has seen the same reads come back at the same pace, the waits that would
    // only repeat them are passed over, their reads taken and the clock moved on at once.
    void SleepFor(const WakeUp& wake) override;

   private:
    // Where the player stands, as a wait sees it.
    struct Spot {
        int line = 0;  // the line being played
        size_t next = 0;
        std::uint64_t taken = 0;
        std::uint64_t groupLeft = 0;
        size_t groupAt = 0;
        std::uint32_t now = 0;
        std::uint32_t step = 0;  // how far ahead the wait looked
        bool valid = false;
    };
    Spot Here(std::uint32_t now, std::uint32_t step);
    // How many of the reads since `before` the last wait may be taken again without
    // playing them, and takes them; 0 when the reads do not repeat.
    std::uint64_t SkipLikeReads(const Spot& before, const Spot& now, std::uint64_t reads,
                                std::uint64_t most);
    // The reads already taken of the group's turn being played.
    std::uint64_t TakenOfTurn() const;
    std::uint64_t TurnLength() const;
    // Moves `n` reads on inside the group, fewer than are left in it.
    void AdvanceInGroup(std::uint64_t n);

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
    std::uint64_t readsSinceSleep_ = 0;
    Spot lastSleep_;
};

}  // namespace zv
