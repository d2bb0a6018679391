// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Recordings from any bytes: as they are, and again with every line's checksum made right,
// so that mutated tokens get past the sums and reach the token reader.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "harness/recording.h"

namespace {

// The text with the sum after the last " ;" of every line but the first recomputed; false
// when no line has one.
bool Resummed(std::string_view text, std::string& out) {
    bool any = false;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        const std::size_t semi = line.rfind(" ;");
        if (lineNo > 1 && semi != std::string_view::npos) {
            out += zv::RecordingLine(lineNo, std::string(line.substr(0, semi)));
            any = true;
        } else {
            out.append(line);
        }
        if (nl == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(nl + 1);
    }
    return any;
}

void ReadOne(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    zv::fuzz::WriteFile(path, data, size);
    try {
        (void)zv::Recording::Read(path.string());
    } catch (const std::runtime_error& e) {
        zv::fuzz::Refused(e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = zv::fuzz::ScratchDir() / "input.rec";
    ReadOne(path, data, size);
    std::string fixed;
    if (Resummed(std::string_view(reinterpret_cast<const char*>(data), size), fixed)) {
        ReadOne(path, reinterpret_cast<const std::uint8_t*>(fixed.data()), fixed.size());
    }
    return 0;
}
