#include "harness/recording.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/parse_number.h"
#include "base/printable.h"
#include "base/whole_file.h"

namespace zv {
namespace {

constexpr const char* kMagic = "zorvath-recording";
constexpr size_t kLineWidth = 72;
constexpr std::int16_t kDown = -32768;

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

namespace {

// Runs longer than this are beyond any game's reach: a day of polls every millisecond.
constexpr std::uint64_t kLongestRun = std::uint64_t{1} << 31;
constexpr std::uint64_t kMostReads = std::uint64_t{1} << 40;
// Reads that repeat in turn, as a joystick read and a key read do on a still screen, are
// written once as a group with a count: "(j32767,0+s)*3600000".
constexpr size_t kLongestGroup = 8;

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

template <typename T>
bool Number(std::string_view text, T& out) {
    // Only the form the recorder writes: no sign but a minus, no leading zeros.
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || text == "-0") return false;
    const std::optional<T> n = ParseNumber<T>(text);
    if (n) out = *n;
    return n.has_value();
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

// ---- Recorder ----

Recorder::Recorder(Backend& below, const std::string& path, const RecordingSettings& settings)
    : ForwardingBackend(below), path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot create the recording " + path);
    out_ << kMagic << ' ' << kRecordingVersion << '\n';
    WriteLine("seed " + (settings.seed ? std::to_string(*settings.seed) : std::string("clock")) +
              " clock-start " + std::to_string(settings.clockStart));
}

Recorder::~Recorder() {
    // A run that ended by an error keeps what it read, without an end line: the player
    // refuses it as truncated rather than guessing how it went on.
    if (finished_) return;
    FlushToken();
    FlushUnits();
    if (!line_.empty()) WriteLine(line_);
}

void Recorder::Finish() {
    if (finished_) return;
    if (!closeLogged_) Add(CloseToken());
    FlushToken();
    FlushUnits();
    if (!line_.empty()) WriteLine(line_);
    line_.clear();
    WriteLine("end " + std::to_string(reads_));
    finished_ = true;
    out_.flush();
    if (!out_) throw std::runtime_error("could not write the recording " + path_);
}

void Recorder::WriteLine(const std::string& content) {
    ++lineNo_;
    out_ << RecordingLine(lineNo_, content) << '\n';
}

void Recorder::FlushToken() {
    if (pendingCount_ == 0) return;
    std::string t = pending_;
    if (pendingCount_ > 1) t += "*" + std::to_string(pendingCount_);
    pendingCount_ = 0;
    Unit(std::move(t));
}

void Recorder::Place(const std::string& word) {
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
        groupMatched_ = 0;
        FlushUnits();
        for (std::string& p : partial) Unit(std::move(p));
        Unit(std::move(unit));
        return;
    }
    window_.push_back(std::move(unit));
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

std::string Recorder::CloseToken() {
    return "q" + std::to_string(pollsSinceRead_) + "@" +
           std::to_string(lastPollTick_ - lastReadTick_);
}

void Recorder::Read(std::string token) {
    ++reads_;
    pollsSinceRead_ = 0;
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
    ++pollsSinceRead_;
    lastPollTick_ = below_.Ticks();
    if (close && !closeLogged_) {
        Add(CloseToken());
        closeLogged_ = true;
    }
    return close;
}

// ---- Player ----

namespace {

// "(A+B+...)*N": the tokens go in after a Group token that counts them.
template <typename Fail>
void ReadGroup(const std::string& word, int lineNo, Recording& r, std::uint64_t& reads,
               const Fail& fail) {
    const size_t close = word.rfind(")*");
    Recording::Token group;
    group.kind = Recording::Kind::Group;
    group.line = lineNo;
    if (close == std::string::npos ||
        !Number(std::string_view(word).substr(close + 2), group.repeat) || group.repeat < 2 ||
        group.repeat > kLongestRun) {
        fail(lineNo, "cannot read '" + Printable(word, 40) + "'");
    }
    std::vector<Recording::Token> inside;
    std::uint64_t each = 0;
    std::string_view rest = std::string_view(word).substr(1, close - 1);
    for (;;) {
        const size_t plus = rest.find('+');
        Recording::Token t;
        t.line = lineNo;
        if (!ParseToken(rest.substr(0, plus), t) || t.kind == Recording::Kind::Close) {
            fail(lineNo, "cannot read '" + Printable(word, 40) + "'");
        }
        each += t.repeat;
        inside.push_back(t);
        if (plus == std::string_view::npos) break;
        rest = rest.substr(plus + 1);
    }
    if (inside.size() < 2 || inside.size() > kLongestGroup) {
        fail(lineNo, "cannot read '" + Printable(word, 40) + "'");
    }
    if (each > kMostReads / group.repeat) fail(lineNo, "more reads than any run makes");
    reads += each * group.repeat;
    if (reads > kMostReads) fail(lineNo, "more reads than any run makes");
    group.number = inside.size();
    r.tokens.push_back(group);
    r.tokens.insert(r.tokens.end(), inside.begin(), inside.end());
}

}  // namespace

Recording Recording::Read(const std::string& path) {
    Recording r;
    r.path = path;
    std::string unreadable;
    const std::optional<std::string> read = ReadWholeFile(path, &unreadable);
    if (!read) throw std::runtime_error("cannot read the recording " + path + ": " + unreadable);
    const std::string& text = *read;

    auto fail = [&](int lineNo, const std::string& why) -> void {
        throw std::runtime_error("recording " + path + " line " + std::to_string(lineNo) + ": " +
                                 why);
    };
    size_t pos = 0;
    int lineNo = 0;
    bool ended = false;
    std::uint64_t reads = 0;
    while (pos < text.size()) {
        ++lineNo;
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) fail(lineNo, "the file is truncated in this line");
        const std::string_view line(text.data() + pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') {
            fail(lineNo, "the line ends in CR LF; a recording's lines end in LF alone");
        }
        if (lineNo == 1) {
            const std::string magic = std::string(kMagic) + " ";
            if (line.substr(0, magic.size()) != magic) fail(1, "this is not a Zorvath recording");
            if (!Number(line.substr(magic.size()), r.version)) fail(1, "unreadable version");
            if (r.version < 1 || r.version > kRecordingVersion) {
                fail(1, "format version " + std::to_string(r.version) + "; this program plays " +
                            "versions 1 to " + std::to_string(kRecordingVersion) + " only");
            }
            continue;
        }
        if (ended) fail(lineNo, "text after the end line");
        // The sum is compared as text, so that even a change of case in it counts.
        const size_t semi = line.rfind(" ;");
        const std::string_view content =
            semi == std::string_view::npos ? line : line.substr(0, semi);
        if (semi == std::string_view::npos || RecordingLine(lineNo, std::string(content)) != line) {
            fail(lineNo, "the line is damaged (its checksum does not match)");
        }
        std::istringstream words{std::string(content)};
        std::string word;
        if (lineNo == 2) {
            // Exactly "seed S clock-start C", as the recorder writes it.
            const std::string_view prefix = "seed ";
            const size_t clockAt = content.find(" clock-start ");
            if (content.substr(0, prefix.size()) != prefix || clockAt == std::string_view::npos) {
                fail(2, "unreadable run settings");
            }
            const std::string_view seed = content.substr(prefix.size(), clockAt - prefix.size());
            const std::string_view clock = content.substr(clockAt + 13);
            if (!Number(clock, r.settings.clockStart)) fail(2, "unreadable clock start");
            if (seed != "clock") {
                std::uint64_t s = 0;
                if (!Number(seed, s)) fail(2, "unreadable seed");
                r.settings.seed = s;
            }
            continue;
        }
        if (content.substr(0, 4) == "end ") {
            std::uint64_t n = 0;
            if (!Number(content.substr(4), n)) fail(lineNo, "unreadable end line");
            if (n != reads) {
                fail(lineNo, "the end line counts " + std::to_string(n) +
                                 " reads, the file holds " + std::to_string(reads));
            }
            ended = true;
            continue;
        }
        while (words >> word) {
            if (word[0] == '(') {
                if (r.version < 3) {
                    fail(1, "the version says " + std::to_string(r.version) + ", but line " +
                                std::to_string(lineNo) +
                                " holds a group of reads, which only version 3 writes");
                }
                ReadGroup(word, lineNo, r, reads, fail);
                continue;
            }
            Token t;
            t.line = lineNo;
            if (!ParseToken(word, t)) fail(lineNo, "cannot read '" + Printable(word, 40) + "'");
            if (t.kind != Kind::Close) reads += t.repeat;
            if (reads > kMostReads) fail(lineNo, "more reads than any run makes");
            r.tokens.push_back(std::move(t));
        }
    }
    if (lineNo == 0) throw std::runtime_error("recording " + path + " is empty");
    if (lineNo == 1) fail(1, "the file is truncated after the version line");
    if (!ended) fail(lineNo, "the file is truncated after this line (it has no end line)");
    return r;
}

void Player::Settle() {
    if (next_ < rec_.tokens.size() && rec_.tokens[next_].kind == Kind::Group) {
        groupAt_ = next_;
        groupLeft_ = rec_.tokens[next_].repeat;
        ++next_;
    }
}

const Player::Token* Player::Take(Kind kind, const std::string& what) {
    Settle();
    if (closing_ || next_ >= rec_.tokens.size() || rec_.tokens[next_].kind == Kind::Close) {
        // The recorded run had ended here; the replay ends as it did.
        closing_ = true;
        return nullptr;
    }
    const Token& t = rec_.tokens[next_];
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
        if (groupLeft_ > 0 && next_ == groupAt_ + 1 + rec_.tokens[groupAt_].number &&
            --groupLeft_ > 0) {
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
    if (!closing_ && next_ < rec_.tokens.size() && rec_.tokens[next_].kind == Kind::Close) {
        const Token& t = rec_.tokens[next_];
        const std::uint32_t elapsed = below_.Ticks() - lastReadTick_;
        closing_ = pollsSinceRead_ >= t.number &&
                   (elapsed > t.ms || (elapsed == t.ms && pollsSinceRead_ == t.number));
        if (closing_) ++next_;
    }
    return below || closing_;
}

}  // namespace zv
