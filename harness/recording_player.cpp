// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/recording_player.h"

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

}  // namespace zv
