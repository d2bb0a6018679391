// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace makesound {

// Normalises a floating-point signal to 16-bit samples by its own peak, then stores such samples
// as a mono WAV; failures surface as exceptions.
std::vector<std::int16_t> toPcm16(const std::vector<double>& signal, double peak) {
    double largest = 0.0;
    for (double x : signal) largest = std::max(largest, std::abs(x));
    // Also catches an empty signal, and keeps the division below from dividing by zero.
    if (largest == 0.0) throw std::logic_error("silent effect");
    // With peak 0.8 and largest 0.5 the gain is 52427.2, so a sample of 0.5 becomes 26214.
    const double gain = peak * 32767.0 / largest;
    std::vector<std::int16_t> out;
    out.reserve(signal.size());
    for (double x : signal)
        out.push_back(
            static_cast<std::int16_t>(std::clamp(std::lround(x * gain), -32767L, 32767L)));
    return out;
}

void writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool written = sf_write_short(file, samples.data(), count) == count;
    // sf_close comes first in the condition so the handle is released even after a short write.
    if (sf_close(file) != 0 || !written) throw std::runtime_error(path + ": write failed");
}

}  // namespace makesound
