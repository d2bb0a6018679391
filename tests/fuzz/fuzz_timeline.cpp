// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Input timelines from any text, and the lookup at both ends of the clock.
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "harness/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const zv::Timeline t =
            zv::Timeline::Parse(std::string(reinterpret_cast<const char*>(data), size));
        (void)t.At(0);
        (void)t.At(std::numeric_limits<std::uint32_t>::max());
    } catch (const std::runtime_error& e) {
        zv::fuzz::Refused(e);
    }
    return 0;
}
