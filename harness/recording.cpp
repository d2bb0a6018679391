/*
 * Turns the reads a game makes of its backend into a checked text file, and answers the same reads
 * from that file later. On the way out a read becomes a token, equal neighbours share a run count,
 * repeating sequences become a group, and full lines get a checksum tied to their number. On the
 * way in, RecordingReader undoes this one line at a time: Recording::Read runs it over the whole
 * file first, then Player opens the file again and takes tokens as the game asks. Polls for the
 * close are not reads; both sides count polls and ticks since the last read to place it. What the
 * token writers produce and what ParseToken accepts must change together.
 */
#include "harness/recording.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/parse_number.h"
#include "base/printable.h"

namespace zv {
namespace {

constexpr const char* kMagic = "zorvath-recording";
constexpr size_t kLineWidth = 72;
// As 16 bits this is 0x8000, the top bit alone. This state and 0 have the short spellings; other
// states are written as numbers.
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

// The line number goes into the sum but not into the text, so a reader has to count lines the same
// way to get a match. The suffix is 10 characters, which fits the buffer with its terminator.
std::string RecordingLine(int lineNo, const std::string& content) {
    char sum[16];
    std::snprintf(sum, sizeof sum, " ;%08x", LineSum(lineNo, content));
    return content + sum;
}

namespace {

// Runs longer than this are beyond any game's reach: a day of polls every millisecond.
constexpr std::uint64_t kLongestRun = std::uint64_t{1} << 31;
// The limit also keeps the arithmetic sound: a total checked against it can take another run count
// without overflowing 64 bits.
constexpr std::uint64_t kMostReads = std::uint64_t{1} << 40;
// Reads that repeat in turn, as a joystick read and a key read do on a still screen, are
// written once as a group with a count: "(j32767,0+s)*3600000".
constexpr size_t kLongestGroup = 8;
// The recorder writes lines of some 72 characters; one far longer is not a recording's.
constexpr size_t kLongestLine = 4096;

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

// A key that is up is a small letter and one that is down a capital, so Left gives "l" or "L". Any
// other state keeps its number after the small letter: a state of 1 gives "l=1".
std::string KeyToken(Key key, std::int16_t state) {
    const char c = KeyLetter(key);
    if (state == 0) return std::string(1, c);
    if (state == kDown) return std::string(1, static_cast<char>(c - 'a' + 'A'));
    return std::string(1, c) + "=" + std::to_string(state);
}

// Joystick 0 goes without its id: X 32767 with no buttons is "j32767,0", while a failed read of
// joystick 1 is "j1:-". On a failure `r` is not looked at, so it need not have been filled.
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
    // Refuses "007", "-07", "-" and "-0" before the number is parsed. On failure `out` keeps its
    // old value, which callers must not take for a result.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || text == "-0") return false;
    const std::optional<T> n = ParseNumber<T>(text);
    if (n) out = *n;
    return n.has_value();
}

// Reads one token with its optional run count: "s*3" sets repeat to 3 and goes on with "s". A
// count below 2 is refused, since the recorder writes a single read without one. On false, `t` may
// be partly filled and must be dropped.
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
            // Setting bit 0x20 turns an ASCII capital into its small letter, so 'L' (0x4C) becomes
            // 'l' (0x6C). A letter that changed was a capital, which means the key was down.
            const char lower = static_cast<char>(c | 0x20);
            t.key = lower == 'l' ? Key::Left : lower == 'r' ? Key::Right : Key::Space;
            if (rest.empty()) {
                t.keyState = c == lower ? 0 : kDown;
                return true;
            }
            // Only a small letter may carry a number: "l=1" is read, "L=1" is refused.
            return c == lower && rest[0] == '=' && Number(rest.substr(1), t.keyState);
        }
        case 'n':
            t.kind = Player::Kind::JoyCount;
            // The bound lets Player::JoyCount narrow the number to int without loss.
            return Number(rest, t.number) && t.number <= 32767;
        case 'c':
            t.kind = Player::Kind::Seed;
            return Number(rest, t.number);
        case 'q': {
            t.kind = Player::Kind::Close;
            const size_t at = rest.find('@');
            // "q12@340" means that the run closed 12 polls and 340 ms after its last read. It
            // happens once, so a run count on it is refused.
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
            // A failed read has no values, and joyOk keeps the value it had in the token passed
            // in.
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
    // If no poll reported a close, the end of the program is written as one, so the player still
    // learns how long the run went on after its last read.
    if (!closeLogged_) Add(CloseToken());
    FlushToken();
    FlushUnits();
    if (!line_.empty()) WriteLine(line_);
    line_.clear();
    // The count covers reads alone, not the close, and RecordingReader::Next must arrive at the
    // same number from the tokens and their repeats.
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
    // Cleared before the unit is handed on, so a second flush with nothing new added writes
    // nothing.
    pendingCount_ = 0;
    Unit(std::move(t));
}

// The width counts the text without its checksum. A word longer than the width is not split but
// gets a line to itself, since readers take words whole.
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
                // The reader refuses higher counts, so a full group is written here and the same
                // sequence has to be found again in the window.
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
    // Short groups are tried first, so A, B, A, B is found as a pair before a longer period can
    // match. A length of 1 is left out because Add already merges equal neighbours into a run
    // count.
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

// A group and a filled window do not occur together: starting a group empties the window, and
// units then go to the group until it ends. The order of the two parts here therefore cannot mix
// up reads. Units of a turn that was cut short follow the group as plain words: two turns of A, B
// and one more A give "(A+B)*2 A".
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

// Only the latest token is held back. Equal ones raise its count, and a different one, or a full
// count, pushes it on to the group finder first.
void Recorder::Add(std::string token) {
    if (pendingCount_ > 0 && token == pending_ && pendingCount_ < kLongestRun) {
        ++pendingCount_;
        return;
    }
    FlushToken();
    pending_ = std::move(token);
    pendingCount_ = 1;
}

// Five polls with the last one 80 ms after the last read give "q5@80". Player::PollClose compares
// its own counts with these two numbers, so both sides must reset them at the same point, on a
// read.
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
    // The token is made after the call below, so it holds what the game is about to receive.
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
void ReadGroup(const std::string& word, int lineNo, std::vector<Recording::Token>& out,
               std::uint64_t& reads, const Fail& fail) {
    // The caller has seen the opening bracket. `fail` must throw: the code after a failed check
    // relies on not being reached.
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
        // Cutting at '+' is sound because no token is written with one. A close ends the run and
        // cannot take turns with reads, so it is refused inside a group.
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
    // Dividing first avoids an overflow in the product below. For "(j32767,0+s)*3600000" one turn
    // has 2 reads, so the group adds 7200000 to the total.
    if (each > kMostReads / group.repeat) fail(lineNo, "more reads than any run makes");
    reads += each * group.repeat;
    if (reads > kMostReads) fail(lineNo, "more reads than any run makes");
    // For a group, `number` holds how many tokens follow it, and `repeat` how many turns they
    // take. Player::Take finds the end of a turn from it.
    group.number = inside.size();
    out.push_back(group);
    out.insert(out.end(), inside.begin(), inside.end());
}

}  // namespace

// Checks the file and reads its first two lines, so that Version and Settings are ready before the
// first call of Next. The first line has no checksum and is not passed through Content; the second
// is the first to be checked that way.
RecordingReader::RecordingReader(const std::string& path) : path_(path) {
    // A pipe or a device could block, or never end.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(st)) {
        throw std::runtime_error("cannot read the recording " + path + ": no such file");
    }
    if (!std::filesystem::is_regular_file(st)) {
        throw std::runtime_error("cannot read the recording " + path +
                                 ": it is not a regular file");
    }
    in_.open(path, std::ios::binary);
    if (!in_) throw std::runtime_error("cannot read the recording " + path);
    std::string line;
    if (!NextLine(line)) throw std::runtime_error("recording " + path + " is empty");
    const std::string magic = std::string(kMagic) + " ";
    if (line.substr(0, magic.size()) != magic) Fail("this is not a Zorvath recording");
    if (!Number(std::string_view(line).substr(magic.size()), version_)) Fail("unreadable version");
    if (version_ < 1 || version_ > kRecordingVersion) {
        Fail("format version " + std::to_string(version_) + "; this program plays " +
             "versions 1 to " + std::to_string(kRecordingVersion) + " only");
    }
    if (!NextLine(line)) Fail("the file is truncated after the version line");
    // Exactly "seed S clock-start C", as the recorder writes it.
    const std::string_view content = Content(line);
    const std::string_view prefix = "seed ";
    const size_t clockAt = content.find(" clock-start ");
    if (content.substr(0, prefix.size()) != prefix || clockAt == std::string_view::npos) {
        Fail("unreadable run settings");
    }
    const std::string_view seed = content.substr(prefix.size(), clockAt - prefix.size());
    // " clock-start " is 13 characters long. In "seed 7 clock-start 0" it is found at 6, so the
    // seed is the one character at 5 and the clock start begins at 19.
    if (!Number(content.substr(clockAt + 13), settings_.clockStart)) Fail("unreadable clock start");
    // The word "clock" leaves the seed unset, which is how the recorder writes settings without a
    // seed.
    if (seed != "clock") {
        std::uint64_t n = 0;
        if (!Number(seed, n)) Fail("unreadable seed");
        settings_.seed = n;
    }
}

// Does not return. A line number of 0 stands for the line read last.
void RecordingReader::Fail(const std::string& why, int lineNo) const {
    throw std::runtime_error("recording " + path_ + " line " +
                             std::to_string(lineNo != 0 ? lineNo : lineNo_) + ": " + why);
}

bool RecordingReader::NextLine(std::string& line) {
    if (!std::getline(in_, line)) {
        // Tells a read error from the plain end of the file, which callers judge for themselves.
        if (in_.bad()) Fail("it could not be read");
        return false;
    }
    ++lineNo_;
    // The recorder ends its lines with LF, so reaching the end of the file inside a line means
    // that the rest was cut off.
    if (in_.eof()) Fail("the file is truncated in this line");
    if (line.size() > kLongestLine) Fail("the line is longer than any recording writes");
    if (!line.empty() && line.back() == '\r') {
        Fail("the line ends in CR LF; a recording's lines end in LF alone");
    }
    return true;
}

// Builds the line again from its text and its number and compares the whole. It must be called
// before another line is read, since it uses the current lineNo_, and the view it returns points
// into `line` and lasts only as long as that stays unchanged.
std::string_view RecordingReader::Content(const std::string& line) const {
    // The sum is compared as text, so that even a change of case in it counts.
    const size_t semi = line.rfind(" ;");
    const std::string_view content =
        semi == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, semi);
    if (semi == std::string::npos || RecordingLine(lineNo_, std::string(content)) != line) {
        Fail("the line is damaged (its checksum does not match)");
    }
    return content;
}

// Gives the tokens of the next line that has some, replacing what `out` held. False means that the
// end line was reached and its count agreed; later calls return false too. Anything else wrong
// with the file throws.
bool RecordingReader::Next(std::vector<Recording::Token>& out) {
    out.clear();
    if (ended_) return false;
    std::string line;
    for (;;) {
        if (!NextLine(line)) Fail("the file is truncated after this line (it has no end line)");
        const std::string_view content = Content(line);
        if (content.substr(0, 4) == "end ") {
            std::uint64_t n = 0;
            if (!Number(content.substr(4), n)) Fail("unreadable end line");
            if (n != reads_) {
                Fail("the end line counts " + std::to_string(n) + " reads, the file holds " +
                     std::to_string(reads_));
            }
            ended_ = true;
            if (NextLine(line)) Fail("text after the end line");
            return false;
        }
        std::istringstream words{std::string(content)};
        std::string word;
        const auto fail = [this](int lineNo, const std::string& why) { Fail(why, lineNo); };
        while (words >> word) {
            if (word[0] == '(') {
                if (version_ < 3) {
                    Fail("the version says " + std::to_string(version_) + ", but line " +
                             std::to_string(lineNo_) +
                             " holds a group of reads, which only version 3 writes",
                         1);
                }
                ReadGroup(word, lineNo_, out, reads_, fail);
                continue;
            }
            Recording::Token t;
            t.line = lineNo_;
            if (!ParseToken(word, t)) Fail("cannot read '" + Printable(word, 40) + "'");
            // The close is not a read, and the recorder leaves it out of its count as well.
            if (t.kind != Recording::Kind::Close) reads_ += t.repeat;
            if (reads_ > kMostReads) Fail("more reads than any run makes");
            out.push_back(t);
        }
        if (!out.empty()) return true;
    }
}

Recording Recording::Read(const std::string& path) {
    // The whole file is checked line by line, keeping nothing but its settings; the player
    // reads it again as it plays.
    RecordingReader reader(path);
    std::vector<Token> line;
    // The tokens are dropped; the loop is run for its checks, so damage near the end shows up here
    // and not midway through a replay.
    while (reader.Next(line)) {
    }
    Recording r;
    r.path = path;
    r.version = reader.Version();
    r.settings = reader.Settings();
    return r;
}

// The reader takes its path from rec_, as `recording` has been moved from by then. rec_ must
// therefore be declared before reader_ in the class.
Player::Player(Backend& below, Recording recording)
    : ForwardingBackend(below),
      rec_(std::move(recording)),
      reader_(std::make_unique<RecordingReader>(rec_.path)) {}

// Makes line_[next_] a token that can be read, loading a line once the current one is used up.
// That replaces line_, so pointers from an earlier Take end here. At the end of the file it
// returns false, and does so again on later calls.
bool Player::Fill() {
    while (next_ >= line_.size()) {
        next_ = 0;
        if (!reader_->Next(line_)) return false;
    }
    return true;
}

// Steps over a group's head and notes its turns. Later turns jump back to the token behind the
// head, so the head is met once per group. Its index stays valid throughout, because a group and
// its tokens come from one line.
void Player::Settle() {
    if (Fill() && line_[next_].kind == Kind::Group) {
        groupAt_ = next_;
        groupLeft_ = line_[next_].repeat;
        ++next_;
    }
}

// Gives the next recorded read, or null once the recorded run has ended, after which callers
// answer with a neutral value. The pointer leads into line_ and holds until the next call that
// loads a line.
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
    // A token with a run count answers that many reads before next_ moves on: "s*3" serves three.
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
    // Take compares only the kind of read, so which key was read is checked here.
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
    // A failed first read of the probe leaves one more; any other result ends the probe. After two
    // failures a third one is no longer part of it, and the version 1 rule below applies. `probe`
    // is taken before this line because it describes the current read.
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
        // Unsigned subtraction stays right when the tick counter wraps round between the two
        // moments.
        const std::uint32_t elapsed = below_.Ticks() - lastReadTick_;
        // For "q5@80" the fifth poll closes if it comes at exactly 80 ms. A ninth poll at 80 ms
        // does not, but the next one after 80 ms does. With fewer than five polls the close waits,
        // however late it is.
        closing_ = pollsSinceRead_ >= t.number &&
                   (elapsed > t.ms || (elapsed == t.ms && pollsSinceRead_ == t.number));
        if (closing_) ++next_;
    }
    return below || closing_;
}

}  // namespace zv
