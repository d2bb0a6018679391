// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/recording_player.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "harness/recording_codec.h"

namespace zv {

using namespace recording_codec;

namespace {

const char* KeyName(Key key) {
    switch (key) {
        case Key::Left:
            return "the Left key";
        case Key::Right:
            return "the Right key";
        default:
            return "the Space key";
    }
}

std::string Describe(const Player::Token& t) {
    switch (t.kind) {
        case Player::Kind::Key:
            return std::string("a read of ") + KeyName(t.key);
        case Player::Kind::JoyCount:
            return "a joystick count";
        case Player::Kind::JoyRead:
            return "a joystick read";
        case Player::Kind::Seed:
            return "a clock seed";
        default:
            return "the close";
    }
}

// Whether two tokens answer the game alike, however often each repeats.
bool SameAnswer(const Player::Token& a, const Player::Token& b) {
    return a.kind == b.kind && a.number == b.number && a.key == b.key && a.keyState == b.keyState &&
           a.joyId == b.joyId && a.joyOk == b.joyOk && a.joy.x == b.joy.x &&
           a.joy.buttons == b.joy.buttons;
}

// A skip moves the clock by less than half its range, so that it still reads as ahead.
constexpr std::uint64_t kLongestSkipMs = std::uint64_t{1} << 30;

}  // namespace

Player::Player(Backend& below, Recording recording)
    : ForwardingBackend(below),
      rec_(std::move(recording)),
      reader_(std::make_unique<RecordingReader>(rec_.path)) {}

bool Player::Fill() {
    while (next_ >= line_.size()) {
        next_ = 0;
        if (!reader_->Next(line_)) return false;
    }
    return true;
}

void Player::Settle() {
    if (Fill() && line_[next_].kind == Kind::Group) {
        groupAt_ = next_;
        groupLeft_ = line_[next_].repeat;
        ++next_;
    }
}

const Player::Token* Player::Take(Kind kind, const std::string& what) {
    Settle();
    if (closing_ || !Fill() || line_[next_].kind == Kind::Close) {
        // The recorded run had ended here; the replay ends as it did.
        closing_ = true;
        return nullptr;
    }
    const Token& t = line_[next_];
    if (t.kind != kind) {
        throw std::runtime_error("recording " + rec_.path + " line " + std::to_string(t.line) +
                                 " does not match this game: it has " + Describe(t) + " ('" +
                                 TokenText(t) + "') where the game asks for " + what);
    }
    pollsSinceRead_ = 0;
    ++readsSinceSleep_;
    lastReadTick_ = below_.Ticks();
    if (++takenOfNext_ == t.repeat) {
        ++next_;
        takenOfNext_ = 0;
        // The end of a group's turn: play it again while turns are left.
        if (groupLeft_ > 0 && next_ == groupAt_ + 1 + line_[groupAt_].number && --groupLeft_ > 0) {
            next_ = groupAt_ + 1;
        }
    }
    return &t;
}

std::uint64_t Player::ClockSeed() {
    const Token* t = Take(Kind::Seed, "a clock seed");
    return t ? t->number : 0;
}

std::int16_t Player::AsyncKeyState(Key key) {
    const Token* t = Take(Kind::Key, std::string("a read of ") + KeyName(key));
    if (t == nullptr) return 0;
    if (t->key != key) {
        throw std::runtime_error("recording " + rec_.path + " line " + std::to_string(t->line) +
                                 " does not match this game: it has " + Describe(*t) + " ('" +
                                 TokenText(*t) + "') where the game reads " + KeyName(key));
    }
    return t->keyState;
}

int Player::JoyCount() {
    const Token* t = Take(Kind::JoyCount, "the joystick count");
    // The probe follows: one read, and a second when the first fails.
    probeReadsLeft_ = 2;
    return t ? static_cast<int>(t->number) : 0;
}

bool Player::JoyRead(int id, JoyReading& out) {
    const Token* t = Take(Kind::JoyRead, "a joystick read");
    if (t == nullptr) return false;
    if (t->joyId != id) {
        throw std::runtime_error("recording " + rec_.path + " line " + std::to_string(t->line) +
                                 " does not match this game: it reads joystick " +
                                 std::to_string(t->joyId) + " where the game reads joystick " +
                                 std::to_string(id));
    }
    const bool probe = probeReadsLeft_ > 0;
    probeReadsLeft_ = !t->joyOk && probeReadsLeft_ == 2 ? 1 : 0;
    if (t->joyOk) {
        out = t->joy;
        return true;
    }
    // The game that wrote version 1 took a failed read after the probe as the stick at X 0
    // with no button; answering so replays the game it recorded.
    if (rec_.version == 1 && !probe) {
        out = JoyReading{};
        return true;
    }
    return false;
}

bool Player::PollClose() {
    // The window below still hears the player close it.
    const bool below = below_.PollClose();
    ++pollsSinceRead_;
    // The run ended that many polls and milliseconds after the last read. On the virtual
    // clock both meet exactly. At a window's own pace polls come at other times: then the
    // close waits until the recorded time has fully passed, so that a wait which ended the
    // recorded run's last millisecond ends here too before the window closes.
    if (!closing_ && Fill() && line_[next_].kind == Kind::Close) {
        const Token& t = line_[next_];
        const std::uint32_t elapsed = below_.Ticks() - lastReadTick_;
        closing_ = pollsSinceRead_ >= t.number &&
                   (elapsed > t.ms || (elapsed == t.ms && pollsSinceRead_ == t.number));
        if (closing_) ++next_;
    }
    return below || closing_;
}

Player::Spot Player::Here(std::uint32_t now, std::uint32_t step) {
    Spot s;
    Settle();
    if (closing_ || !Fill()) return s;
    s.line = line_[next_].line;
    s.next = next_;
    s.taken = takenOfNext_;
    s.groupLeft = groupLeft_;
    s.groupAt = groupAt_;
    s.now = now;
    s.step = step;
    s.valid = true;
    return s;
}

std::uint64_t Player::TakenOfTurn() const {
    std::uint64_t n = takenOfNext_;
    for (size_t i = groupAt_ + 1; i < next_; ++i) n += line_[i].repeat;
    return n;
}

std::uint64_t Player::TurnLength() const {
    std::uint64_t n = 0;
    for (size_t i = 0; i < line_[groupAt_].number; ++i) n += line_[groupAt_ + 1 + i].repeat;
    return n;
}

void Player::AdvanceInGroup(std::uint64_t n) {
    const std::uint64_t turn = TurnLength();
    const std::uint64_t at = TakenOfTurn() + n;
    groupLeft_ -= at / turn;
    std::uint64_t into = at % turn;
    next_ = groupAt_ + 1;
    while (into >= line_[next_].repeat) into -= line_[next_++].repeat;
    takenOfNext_ = into;
}

std::uint64_t Player::SkipLikeReads(const Spot& before, const Spot& now, std::uint64_t reads,
                                    std::uint64_t most) {
    if (!before.valid || !now.valid || before.line != now.line || reads == 0) return 0;
    // All of them from the token being played, which answers the same each time.
    if (before.next == now.next && before.groupLeft == now.groupLeft &&
        now.taken - before.taken == reads) {
        const std::uint64_t left = line_[next_].repeat - takenOfNext_;
        const std::uint64_t waits = std::min(most, left > reads ? (left - 1) / reads - 1 : 0);
        takenOfNext_ += waits * reads;
        return waits;
    }
    // All of them from the group being played: its turns come back alike from the same place
    // in a turn, and from anywhere when every token in it answers the same.
    if (groupLeft_ == 0 || before.groupLeft == 0 || before.groupAt != now.groupAt) return 0;
    const Token& group = line_[groupAt_];
    bool alike = true;
    for (size_t i = 1; i < group.number; ++i) {
        alike = alike && SameAnswer(line_[groupAt_ + 1], line_[groupAt_ + 1 + i]);
    }
    const std::uint64_t turn = TurnLength();
    const std::uint64_t into = TakenOfTurn();
    // The reads taken since: whole turns, then the way into this one.
    const std::uint64_t turns = before.groupLeft - now.groupLeft;
    const size_t wasNext = next_;
    const std::uint64_t wasTaken = takenOfNext_;
    next_ = before.next;
    takenOfNext_ = before.taken;
    const std::uint64_t intoBefore = TakenOfTurn();
    next_ = wasNext;
    takenOfNext_ = wasTaken;
    if (turns * turn + into - intoBefore != reads) return 0;
    if (!alike && into != intoBefore) return 0;
    // Leave more than one wait's reads in the group, so that its end is played read by read.
    const std::uint64_t left = (groupLeft_ - 1) * turn + (turn - into);
    const std::uint64_t waits = std::min(most, left > reads ? (left - 1) / reads - 1 : 0);
    if (waits > 0) AdvanceInGroup(waits * reads);
    return waits;
}

void Player::SleepFor(const WakeUp& wake) {
    WakeUp w = wake;
    const std::uint32_t now = below_.Ticks();
    const std::uint64_t reads = readsSinceSleep_;
    readsSinceSleep_ = 0;
    // Only a wait that looks at the input again before anything else is due, at the pace
    // of the one before, only repeats it.
    const bool looks = w.look && !closing_ && below_.VirtualClock() &&
                       (!w.at || static_cast<std::int32_t>(*w.at - *w.look) > 0) &&
                       static_cast<std::int32_t>(*w.look - now) > 0;
    const std::uint32_t step = looks ? *w.look - now : 0;
    const Spot here = looks ? Here(now, step) : Spot{};
    const Spot before = lastSleep_;
    lastSleep_ = here;
    if (here.valid && before.valid && before.step == step && now - before.now == step) {
        // The waits passed over and the one after them end short of `at`, and within half
        // the clock's range.
        std::uint64_t span = kLongestSkipMs;
        if (w.at) span = std::min<std::uint64_t>(span, *w.at - now - 1);
        const std::uint64_t most = span / step > 0 ? span / step - 1 : 0;
        const std::uint64_t waits = SkipLikeReads(before, here, reads, most);
        if (waits > 0) {
            w.look = now + static_cast<std::uint32_t>((waits + 1) * step);
            // The wait after the skip starts afresh.
            lastSleep_ = Spot{};
        }
    }
    ForwardingBackend::SleepFor(w);
}

}  // namespace zv
