// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The browser's lasting storage for a page (localStorage): texts kept under names.
#pragma once
#include <optional>
#include <string>

namespace zv {

// The text kept under `key`, or nothing when there is none. False, with `why` set, when the
// browser will not let the page read its storage at all.
bool ReadStored(const std::string& key, std::optional<std::string>& text, std::string& why);
// Keeps `text` under `key`; false, with `why` set, when the browser refuses (storage off,
// or full).
bool WriteStored(const std::string& key, const std::string& text, std::string& why);

}  // namespace zv
