// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/web_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "backends/web/storage.h"
#include "base/say.h"
#include "platform/files.h"

namespace zv {

namespace fs = std::filesystem;

StoredRecord::StoredRecord(std::string folder, std::string key)
    : file_((fs::path(folder) / "Pelto.HDat").string()), key_(std::move(key)) {
    std::error_code ec;
    fs::create_directories(folder, ec);
}

void StoredRecord::Restore() {
    std::optional<std::string> text;
    std::string why;
    if (!ReadStored(key_, text, why)) {
        unreadable_ = true;
        Say("zorvath: cannot read the best distance in the browser's storage (" + why +
            "); it is left as it is and this run saves none");
        return;
    }
    if (!text) return;
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << *text;
}

void StoredRecord::Keep() {
    if (unreadable_) return;
    const std::optional<std::string> text = ReadWholeFile(file_);
    if (!text) return;  // the save itself failed, and has said so
    std::string why;
    if (WriteStored(key_, *text, why)) {
        lastFailure_.clear();
        return;
    }
    const std::string line = "zorvath: best distance not saved in the browser's storage: " + why;
    if (line != lastFailure_) Say(line);
    lastFailure_ = line;
}

}  // namespace zv
