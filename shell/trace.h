// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The trace of a run: JSON Lines, one object per event, written as the events happen.
// Load, music, effect, start, frame, die, title and end records; every member of the game
// record at the end of every frame, and every random draw as the shortest text that reads
// back as the same double.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zv {

class Man;

class Trace {
   public:
    // Throws std::runtime_error when the file cannot be created. The trace is written beside
    // its name and replaces what is there when it is closed, never following a link.
    explicit Trace(const std::string& path);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Hooks into the window, its generator and its sound module; hooks already set there
    // keep running, after the trace has written its record.
    void Attach(Man& m);
    // Flushes and closes the file; throws std::runtime_error when writing failed.
    void Close();

   private:
    void Emit(const std::string& line);

    std::string path_;
    NewFile file_;  // put in the trace's place once it is closed
    bool failed_ = false;
    std::vector<double> draws_;  // made since the last record that lists draws
    int frameOfGame_ = 0;
    bool deathWritten_ = false;  // this turn's frame was written when its death was found
};

}  // namespace zv
