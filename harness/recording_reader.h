// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The reader: a recording's file read a line at a time and checked as it goes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness/recording_format.h"
#include "platform/files.h"

namespace zv {

// Reads a recording a line at a time, so that memory does not grow with the file.
class RecordingReader {
   public:
    // Opens the file and reads its version and settings lines. A name that is no regular
    // file, or a file larger than any recording needs, is refused before a byte is read.
    explicit RecordingReader(const std::string& path);
    // The tokens of the next line that has any; false once the end line is read (and its
    // count of reads checked). Throws std::runtime_error naming the line at fault.
    bool Next(std::vector<Recording::Token>& out);

    int Version() const { return version_; }
    const RecordingSettings& Settings() const { return settings_; }

   private:
    [[noreturn]] void Fail(const std::string& why, int lineNo = 0) const;
    bool Fill();
    bool NextLine(std::string& line);
    std::string_view Content(const std::string& line) const;

    std::string path_;
    InFile in_;
    std::vector<char> chunk_;
    std::string_view window_;  // what is not yet read of chunk_
    int lineNo_ = 0;
    int version_ = 0;
    RecordingSettings settings_;
    std::uint64_t reads_ = 0;
    bool ended_ = false;
};

}  // namespace zv
