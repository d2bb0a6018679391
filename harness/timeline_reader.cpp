// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/timeline_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/printable.h"
#include "base/utf8_path.h"

namespace zv {
namespace {

constexpr std::size_t kChunk = std::size_t{64} << 10;
// A timeline's lines are a few words; one far longer is no timeline's, and would cost memory.
constexpr std::size_t kLongestLine = 4096;
// As any other file of text the game reads.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;

}  // namespace

std::shared_ptr<const TimelineSource> TimelineSource::File(const std::string& path) {
    namespace fs = std::filesystem;
    const auto fail = [&path](const std::string& why) {
        throw std::runtime_error("cannot read the input timeline " + path + ": " + why);
    };
    // A pipe or a device could block or never end, and the file is read more than once; the
    // open itself never waits on one.
    std::string why;
    if (!OpenToRead(PathOf(path), why)) fail(why);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(PathOf(path), ec);
    if (ec) fail(ec.message());
    if (size > kLargestFile)
        fail("it is larger than " + std::to_string(kLargestFile >> 20) + " MiB");
    auto source = std::make_shared<TimelineSource>();
    source->path = path;
    source->size = size;
    return source;
}

std::shared_ptr<const TimelineSource> TimelineSource::Text(const std::string& text) {
    auto source = std::make_shared<TimelineSource>();
    source->text = text;
    source->size = text.size();
    return source;
}

TimelineReader::TimelineReader(std::shared_ptr<const TimelineSource> source, Pass pass)
    : source_(std::move(source)), pass_(pass) {}

TimelineReader& TimelineReader::operator=(const TimelineReader& other) {
    if (this != &other) *this = TimelineReader(other);
    return *this;
}

void TimelineReader::Fail(const std::string& why) const {
    const std::string where = "line " + std::to_string(lineNo_) + ": " + why;
    if (pass_ == Pass::Again && !source_->path.empty()) Changed(where);
    throw std::runtime_error("input timeline " + where);
}

void TimelineReader::Changed(const std::string& why) const {
    if (pass_ == Pass::Check) {
        throw std::runtime_error("cannot read the input timeline " + source_->path + ": " + why);
    }
    throw std::runtime_error("the input timeline " + source_->path +
                             " changed during the run, which reads it as it goes: " + why);
}

void TimelineReader::Open() {
    open_ = true;
    if (source_->path.empty()) {
        window_ = source_->text;
        return;
    }
    const std::string& path = source_->path;
    std::string why;
    file_ = OpenToRead(PathOf(path), why);
    if (!file_) Changed(pass_ == Pass::Again && why == "no such file" ? "it is gone" : why);
    if (pass_ == Pass::Again) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(PathOf(path), ec);
        if (ec || size != source_->size) {
            Changed("it was " + std::to_string(source_->size) + " bytes and is now " +
                    (ec ? ec.message() : std::to_string(size)));
        }
    }
    chunk_.resize(kChunk);
    left_ = source_->size;
}

bool TimelineReader::Fill() {
    if (left_ == 0) return false;
    const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(left_, chunk_.size()));
    if (std::fread(chunk_.data(), 1, n, file_.get()) != n) {
        if (std::ferror(file_.get()) != 0) Changed("it could not be read");
        Changed(pass_ == Pass::Check ? "it grew shorter while it was read"
                                     : "it is shorter than it was");
    }
    left_ -= n;
    window_ = std::string_view(chunk_.data(), n);
    return true;
}

bool TimelineReader::NextRaw() {
    raw_.clear();
    for (;;) {
        // The last line may have no line end.
        if (window_.empty() && !Fill()) return !raw_.empty();
        const std::size_t end = window_.find('\n');
        const std::string_view piece = window_.substr(0, end);
        if (raw_.size() + piece.size() > kLongestLine) {
            raw_.append(piece.substr(0, kLongestLine - raw_.size()));
            ++lineNo_;
            Fail("the line is longer than " + std::to_string(kLongestLine) + " bytes: '" +
                 Printable(raw_) + "'");
        }
        raw_.append(piece);
        if (end == std::string_view::npos) {
            window_ = {};
            continue;
        }
        window_.remove_prefix(end + 1);
        return true;
    }
}

bool TimelineReader::Next(TimelineLine& out) {
    if (ended_) return false;
    if (!open_) Open();
    while (NextRaw()) {
        ++lineNo_;
        try {
            if (ReadTimelineLine(raw_, checks_, out, words_)) return true;
        } catch (const TimelineLineFault& e) {
            Fail(e.what());
        }
    }
    // At the end, without the file or its buffer: a run may ask long after.
    ended_ = true;
    file_.reset();
    chunk_ = {};
    return false;
}

void TimelineReader::Rewind() {
    file_.reset();
    chunk_ = {};
    open_ = ended_ = false;
    left_ = 0;
    window_ = {};
    raw_.clear();
    lineNo_ = 0;
    checks_ = {};
}

}  // namespace zv
