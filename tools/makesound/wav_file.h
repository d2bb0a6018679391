// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
// Writing the effects as 16-bit PCM WAV files through libsndfile.

#include <cstdint>
#include <string>
#include <vector>

namespace makesound {

constexpr int kEffectRate = 22050;

// Scales a signal so that its largest magnitude is peak (a fraction of full scale) and rounds
// it to 16-bit samples.
std::vector<std::int16_t> toPcm16(const std::vector<double>& signal, double peak);

// Writes mono 16-bit PCM; throws std::runtime_error when the file cannot be written.
void writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate);

}  // namespace makesound
