// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A private folder under the temporary one that lasts as long as a run: a headless run
// without --data-dir saves its best distance there, never over the player's own.
#pragma once
#include <string>

namespace zv {

class ScratchFolder {
   public:
    // Makes the folder, first removing those of our runs that were killed before their end.
    // Throws std::runtime_error with one line when it cannot be made.
    ScratchFolder();
    // Removes it with all it holds.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

   private:
    std::string path_;
};

}  // namespace zv
