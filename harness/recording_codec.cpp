// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/recording_codec.h"

#include <cstdio>
#include <string>
#include <string_view>

// The token reader and writer call a token by the player's names for it.
#include "harness/recording_player.h"

namespace zv {
namespace {

// FNV-1a over the line's number and text: any change within one byte changes it, and a line
// moved elsewhere no longer matches its place.
std::uint32_t LineSum(int lineNo, std::string_view content) {
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::string_view s) {
        for (unsigned char c : s) h = (h ^ c) * 16777619u;
    };
    mix(std::to_string(lineNo));
    mix(" ");
    mix(content);
    return h;
}

}  // namespace

std::string RecordingLine(int lineNo, const std::string& content) {
    char sum[16];
    std::snprintf(sum, sizeof sum, " ;%08x", LineSum(lineNo, content));
    return content + sum;
}

namespace recording_codec {
namespace {

// A key held down, as AsyncKeyState answers: written as the key's capital letter.
constexpr std::int16_t kDown = -32768;

char KeyLetter(Key key) {
    switch (key) {
        case Key::Left:
            return 'l';
        case Key::Right:
            return 'r';
        default:
            return 's';
    }
}

}  // namespace

std::string KeyToken(Key key, std::int16_t state) {
    const char c = KeyLetter(key);
    if (state == 0) return std::string(1, c);
    if (state == kDown) return std::string(1, static_cast<char>(c - 'a' + 'A'));
    return std::string(1, c) + "=" + std::to_string(state);
}

std::string JoyToken(int id, bool ok, const JoyReading& r) {
    std::string t = "j";
    if (id != 0) t += std::to_string(id) + ":";
    if (!ok) return t + "-";
    return t + std::to_string(r.x) + "," + std::to_string(r.buttons);
}

bool ParseToken(std::string_view text, Player::Token& t) {
    const size_t star = text.find('*');
    if (star != std::string_view::npos) {
        if (!Number(text.substr(star + 1), t.repeat) || t.repeat < 2 || t.repeat > kLongestRun) {
            return false;
        }
        text = text.substr(0, star);
    }
    if (text.empty()) return false;
    const char c = text[0];
    const std::string_view rest = text.substr(1);
    switch (c) {
        case 'l':
        case 'r':
        case 's':
        case 'L':
        case 'R':
        case 'S': {
            t.kind = Player::Kind::Key;
            const char lower = static_cast<char>(c | 0x20);
            t.key = lower == 'l' ? Key::Left : lower == 'r' ? Key::Right : Key::Space;
            if (rest.empty()) {
                t.keyState = c == lower ? 0 : kDown;
                return true;
            }
            return c == lower && rest[0] == '=' && Number(rest.substr(1), t.keyState);
        }
        case 'n':
            t.kind = Player::Kind::JoyCount;
            return Number(rest, t.number) && t.number <= 32767;
        case 'c':
            t.kind = Player::Kind::Seed;
            return Number(rest, t.number);
        case 'q': {
            t.kind = Player::Kind::Close;
            const size_t at = rest.find('@');
            return t.repeat == 1 && at != std::string_view::npos &&
                   Number(rest.substr(0, at), t.number) && Number(rest.substr(at + 1), t.ms);
        }
        case 'j': {
            t.kind = Player::Kind::JoyRead;
            std::string_view r = rest;
            const size_t colon = r.find(':');
            if (colon != std::string_view::npos) {
                if (!Number(r.substr(0, colon), t.joyId)) return false;
                r = r.substr(colon + 1);
            }
            if (r == "-") return true;
            const size_t comma = r.find(',');
            if (comma == std::string_view::npos) return false;
            t.joyOk = true;
            return Number(r.substr(0, comma), t.joy.x) &&
                   Number(r.substr(comma + 1), t.joy.buttons);
        }
        default:
            return false;
    }
}

// The token as the file writes it, without its run count.
std::string TokenText(const Player::Token& t) {
    switch (t.kind) {
        case Player::Kind::Key:
            return KeyToken(t.key, t.keyState);
        case Player::Kind::JoyCount:
            return "n" + std::to_string(t.number);
        case Player::Kind::JoyRead:
            return JoyToken(t.joyId, t.joyOk, t.joy);
        case Player::Kind::Seed:
            return "c" + std::to_string(t.number);
        default:
            return "q" + std::to_string(t.number) + "@" + std::to_string(t.ms);
    }
}

}  // namespace recording_codec
}  // namespace zv
