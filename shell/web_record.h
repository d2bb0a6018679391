// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page keeps its best-distance file in the browser's storage. The game reads and saves
// the file as it does on the desktop, in the page's own file system; this copies it in from
// the storage before the first read and back after every save.
#pragma once
#include <string>

namespace zv {

class StoredRecord {
   public:
    // `folder`: where the game's file lives in the page's file system; `key`: its name in
    // the browser's storage.
    StoredRecord(std::string folder, std::string key);

    // Lays the stored file where the game will read it. When the storage cannot be read,
    // says so in one line, and no save is copied back this run: the stored record may be
    // better than any this run knows.
    void Restore();
    // Copies the file the game just saved into the storage; a refusal is said once while
    // its cause lasts, and play goes on.
    void Keep();

   private:
    std::string file_;
    std::string key_;
    bool unreadable_ = false;
    std::string lastFailure_;
};

}  // namespace zv
