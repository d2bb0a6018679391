// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/recording_reader.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/printable.h"
#include "base/utf8_path.h"
#include "harness/recording_codec.h"

namespace zv {

using namespace recording_codec;

namespace {

constexpr std::size_t kChunk = std::size_t{64} << 10;

// "(A+B+...)*N": the tokens go in after a Group token that counts them.
template <typename Fail>
void ReadGroup(const std::string& word, int lineNo, std::vector<Recording::Token>& out,
               std::uint64_t& reads, const Fail& fail) {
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
    out.push_back(group);
    out.insert(out.end(), inside.begin(), inside.end());
}

}  // namespace

RecordingReader::RecordingReader(const std::string& path) : path_(path) {
    // A pipe or a device could block, or never end; the open itself never waits on one.
    std::string why;
    in_ = OpenToRead(PathOf(path), why);
    if (!in_) throw std::runtime_error("cannot read the recording " + path + ": " + why);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), ec);
    if (!ec && size > kLargestRecording) {
        throw std::runtime_error("cannot read the recording " + path + ": it is larger than " +
                                 std::to_string(kLargestRecording >> 30) +
                                 " GiB, more than any recording needs");
    }
    chunk_.resize(kChunk);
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
    // Exactly "seed S clock-start C", and " assist" after it when the run had the assist, as
    // the recorder writes it.
    const std::string_view content = Content(line);
    const std::string_view prefix = "seed ";
    const size_t clockAt = content.find(" clock-start ");
    if (content.substr(0, prefix.size()) != prefix || clockAt == std::string_view::npos) {
        Fail("unreadable run settings");
    }
    const std::string_view seed = content.substr(prefix.size(), clockAt - prefix.size());
    std::string_view clock = content.substr(clockAt + 13);
    constexpr std::string_view kAssist = " assist";
    if (clock.size() > kAssist.size() && clock.substr(clock.size() - kAssist.size()) == kAssist) {
        if (version_ < 3) {
            Fail("the version says " + std::to_string(version_) +
                     ", but line 2 names the assist, which only version 3 writes",
                 1);
        }
        clock.remove_suffix(kAssist.size());
        settings_.assist = true;
    }
    if (!Number(clock, settings_.clockStart)) Fail("unreadable clock start");
    if (seed != "clock") {
        std::uint64_t n = 0;
        if (!Number(seed, n)) Fail("unreadable seed");
        settings_.seed = n;
    }
}

void RecordingReader::Fail(const std::string& why, int lineNo) const {
    throw std::runtime_error("recording " + path_ + " line " +
                             std::to_string(lineNo != 0 ? lineNo : lineNo_) + ": " + why);
}

bool RecordingReader::Fill() {
    const std::size_t got = std::fread(chunk_.data(), 1, chunk_.size(), in_.get());
    if (got == 0 && std::ferror(in_.get()) != 0) Fail("it could not be read");
    window_ = std::string_view(chunk_.data(), got);
    return got != 0;
}

bool RecordingReader::NextLine(std::string& line) {
    line.clear();
    for (;;) {
        if (window_.empty() && !Fill()) {
            if (line.empty()) return false;
            ++lineNo_;
            Fail("the file is truncated in this line");
        }
        // Measured as it comes, so that no line takes more memory than the longest may.
        const std::size_t end = window_.find('\n');
        const std::string_view piece = window_.substr(0, end);
        if (line.size() + piece.size() > kLongestLine) {
            ++lineNo_;
            Fail("the line is longer than any recording writes");
        }
        line.append(piece);
        if (end == std::string_view::npos) {
            window_ = {};
            continue;
        }
        window_.remove_prefix(end + 1);
        break;
    }
    ++lineNo_;
    if (!line.empty() && line.back() == '\r') {
        Fail("the line ends in CR LF; a recording's lines end in LF alone");
    }
    return true;
}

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
    while (reader.Next(line)) {
    }
    Recording r;
    r.path = path;
    r.version = reader.Version();
    r.settings = reader.Settings();
    return r;
}

}  // namespace zv
