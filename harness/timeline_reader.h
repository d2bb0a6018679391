// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The reader: a timeline's text or file read a line at a time, each line checked as it comes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/timeline_line.h"
#include "platform/files.h"

namespace zv {

// Where a timeline's lines come from: a script handed over as text, or a file read again as
// the run goes.
struct TimelineSource {
    std::string path;  // empty for a script given as text
    std::string text;
    std::uintmax_t size = 0;  // in bytes; a file must keep the size it had when checked

    // A regular file of at most 64 MiB; throws std::runtime_error naming it otherwise.
    static std::shared_ptr<const TimelineSource> File(const std::string& path);
    static std::shared_ptr<const TimelineSource> Text(const std::string& text);
};

// Reads a timeline a line at a time, so that memory does not grow with the file. The first
// reader checks the source; later ones read what it checked, and a file found changed then
// ends the run in one line naming it.
class TimelineReader {
   public:
    enum class Pass { Check, Again };
    TimelineReader(std::shared_ptr<const TimelineSource> source, Pass pass);
    // A copy starts again from the first line.
    TimelineReader(const TimelineReader& other) : TimelineReader(other.source_, other.pass_) {}
    TimelineReader& operator=(const TimelineReader& other);
    TimelineReader(TimelineReader&&) = default;
    TimelineReader& operator=(TimelineReader&&) = default;
    ~TimelineReader() = default;

    // The next line that says something; false at the end. Throws std::runtime_error naming
    // the line at fault.
    bool Next(TimelineLine& out);
    // Back to before the first line.
    void Rewind();
    // What the lines read so far said.
    const TimelineChecks& Checks() const { return checks_; }

   private:
    void Open();
    bool Fill();
    bool NextRaw();
    [[noreturn]] void Fail(const std::string& why) const;
    [[noreturn]] void Changed(const std::string& why) const;

    std::shared_ptr<const TimelineSource> source_;
    Pass pass_;
    bool open_ = false;
    bool ended_ = false;
    InFile file_;
    std::vector<char> chunk_;
    std::uintmax_t left_ = 0;  // bytes of the file not yet in chunk_
    std::string_view window_;  // what is not yet read of the text or of chunk_
    std::string raw_;          // the line at hand
    std::vector<std::string_view> words_;
    int lineNo_ = 0;
    TimelineChecks checks_;
};

}  // namespace zv
