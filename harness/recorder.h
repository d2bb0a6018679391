// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The recorder: a backend wrapper that writes down every read the game makes, as a recording.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "harness/recording_format.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/forwarding_backend.h"

namespace zv {

// The file is written beside its name and put in its place by Finish, so a link planted
// there is replaced, never followed, and a run that fails or is killed leaves what was there.
class Recorder : public ForwardingBackend {
   public:
    // Throws std::runtime_error when the file cannot be created.
    Recorder(Backend& below, const std::string& path, const RecordingSettings& settings);

    // Writes the end of the run and puts the file in its place; call once the program has
    // ended normally. Throws std::runtime_error when the file could not be written.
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
    std::string CloseToken() const;
    void Write(const std::string& text);
    void WriteLine(const std::string& content);

    std::string path_;
    NewFile out_;
    bool failed_ = false;  // a write fell short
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

}  // namespace zv
