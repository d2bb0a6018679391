// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/recorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf8_path.h"
#include "harness/recording_codec.h"

namespace zv {

using namespace recording_codec;

namespace {

// A line ends before the word that would take it past this.
constexpr size_t kLineWidth = 72;

}  // namespace

// Turns the game's reads into compact text while the run goes on. Each override asks the backend
// below first, then passes the answer on as a token, and equal tokens in a row become one counted
// run. Finished runs enter a finder that folds short repeating sequences into groups, and the
// results are packed into numbered lines. Text can wait at each of these stages, so Finish has to
// empty them from the newest token's end to the line, or the order of reads would change.
Recorder::Recorder(Backend& below, const std::string& path, const RecordingSettings& settings)
    : ForwardingBackend(below), path_(path) {
    // Found at the end, the rename would fail after the whole run.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(PathOf(path), ec))) {
        throw std::runtime_error("cannot create the recording " + path + ": it is a folder");
    }
    std::string why;
    if (!out_.Open(PathOf(path), why)) {
        throw std::runtime_error("cannot create the recording " + path + ": " + why);
    }
    Write(std::string(kMagic) + " " + std::to_string(kRecordingVersion) + "\n");
    WriteLine("seed " + (settings.seed ? std::to_string(*settings.seed) : std::string("clock")) +
              " clock-start " + std::to_string(settings.clockStart) +
              (settings.assist ? " assist" : ""));
}

void Recorder::Finish() {
    if (finished_) return;
    // A run that ended without a close poll still gets a close token, measured to its last poll.
    if (!closeLogged_) Add(CloseToken());
    FlushToken();
    FlushUnits();
    if (!line_.empty()) WriteLine(line_);
    line_.clear();
    WriteLine("end " + std::to_string(reads_));
    finished_ = true;
    std::string why;
    if (failed_) {
        out_.Abandon();
        throw std::runtime_error("could not write the recording " + path_);
    }
    if (!out_.Commit(why)) {
        throw std::runtime_error("could not write the recording " + path_ + ": " + why);
    }
}

void Recorder::Write(const std::string& text) {
    // A short write only sets the flag; Finish turns it into an exception and abandons the file.
    if (std::fwrite(text.data(), 1, text.size(), out_.Stream()) != text.size()) failed_ = true;
}

void Recorder::WriteLine(const std::string& content) {
    ++lineNo_;
    Write(RecordingLine(lineNo_, content) + "\n");
}

void Recorder::FlushToken() {
    if (pendingCount_ == 0) return;
    std::string t = pending_;
    if (pendingCount_ > 1) t += "*" + std::to_string(pendingCount_);
    pendingCount_ = 0;
    Unit(std::move(t));
}

void Recorder::Place(const std::string& word) {
    // The 1 is the joining space: 70 characters plus a word of 2 make 73, so the word starts a new
    // line. A word is never split, so a long group may exceed the width on a line of its own.
    if (!line_.empty() && line_.size() + 1 + word.size() > kLineWidth) {
        WriteLine(line_);
        line_.clear();
    }
    if (!line_.empty()) line_ += ' ';
    line_ += word;
}

void Recorder::Unit(std::string unit) {
    if (unit[0] == 'q') {  // the close stands alone
        FlushUnits();
        Place(unit);
        return;
    }
    if (groupReps_ > 0) {
        if (unit == group_[groupMatched_]) {
            if (++groupMatched_ == group_.size()) {
                groupMatched_ = 0;
                if (++groupReps_ == kLongestRun) FlushUnits();
            }
            return;
        }
        // The group ends here; what matched of its next turn is looked at afresh.
        std::vector<std::string> partial(
            group_.begin(), group_.begin() + static_cast<std::ptrdiff_t>(groupMatched_));
        // Cleared before the flush, which would otherwise place the partial turn as well. After A
        // B A B A, a C writes "(A+B)*2", then A and C start a new search.
        groupMatched_ = 0;
        FlushUnits();
        for (std::string& p : partial) Unit(std::move(p));
        Unit(std::move(unit));
        return;
    }
    window_.push_back(std::move(unit));
    // Compares the last k units with the k before them, shortest group first. X A B A B matches at
    // k = 2: X is placed, and A B becomes a group already seen twice.
    for (size_t k = 2; k <= kLongestGroup && 2 * k <= window_.size(); ++k) {
        const auto last = window_.end() - static_cast<std::ptrdiff_t>(k);
        if (!std::equal(last, window_.end(), last - static_cast<std::ptrdiff_t>(k))) continue;
        while (window_.size() > 2 * k) {
            Place(window_.front());
            window_.pop_front();
        }
        group_.assign(last, window_.end());
        groupReps_ = 2;
        window_.clear();
        return;
    }
    // Two turns of the longest group are all a later match can need; older units leave in order.
    while (window_.size() > 2 * kLongestGroup) {
        Place(window_.front());
        window_.pop_front();
    }
}

void Recorder::FlushUnits() {
    if (groupReps_ > 0) {
        std::string word = "(";
        for (size_t i = 0; i < group_.size(); ++i) word += (i ? "+" : "") + group_[i];
        Place(word + ")*" + std::to_string(groupReps_));
        // A turn cut short, by the close for example, follows its group as plain words.
        for (size_t i = 0; i < groupMatched_; ++i) Place(group_[i]);
        group_.clear();
        groupReps_ = 0;
        groupMatched_ = 0;
    }
    for (const std::string& w : window_) Place(w);
    window_.clear();
}

void Recorder::Add(std::string token) {
    if (pendingCount_ > 0 && token == pending_ && pendingCount_ < kLongestRun) {
        ++pendingCount_;
        return;
    }
    FlushToken();
    pending_ = std::move(token);
    pendingCount_ = 1;
}

std::string Recorder::CloseToken() const {
    return "q" + std::to_string(pollsSinceRead_) + "@" +
           std::to_string(lastPollTick_ - lastReadTick_);
}

void Recorder::Read(std::string token) {
    ++reads_;
    pollsSinceRead_ = 0;
    // Both ticks start equal, so a close with no poll after the last read gives "q0@0".
    lastReadTick_ = lastPollTick_ = below_.Ticks();
    Add(std::move(token));
}

std::uint64_t Recorder::ClockSeed() {
    const std::uint64_t s = below_.ClockSeed();
    Read("c" + std::to_string(s));
    return s;
}

std::int16_t Recorder::AsyncKeyState(Key key) {
    const std::int16_t state = below_.AsyncKeyState(key);
    Read(KeyToken(key, state));
    return state;
}

int Recorder::JoyCount() {
    const int n = below_.JoyCount();
    Read("n" + std::to_string(n));
    return n;
}

bool Recorder::JoyRead(int id, JoyReading& out) {
    const bool ok = below_.JoyRead(id, out);
    Read(JoyToken(id, ok, out));
    return ok;
}

bool Recorder::PollClose() {
    const bool close = below_.PollClose();
    // Counted before the token is built, so the closing poll is included: a close on the third
    // poll, 40 ms after the last read, gives "q3@40".
    ++pollsSinceRead_;
    lastPollTick_ = below_.Ticks();
    if (close && !closeLogged_) {
        Add(CloseToken());
        closeLogged_ = true;
    }
    return close;
}

}  // namespace zv
