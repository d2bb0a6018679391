// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mixer/mixed_audio.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "platform/wav.h"

namespace zv {
namespace {

// A waiting effect gives up this long after the sound should have ended.
constexpr std::uint32_t kWaitMarginMs = 500;
// Far larger than any effect JudgeWavBytes takes (a minute of 16-bit stereo at 48 kHz).
constexpr std::size_t kLargestEffect = std::size_t{16} << 20;

}  // namespace

MixedAudio::MixedAudio(Backend& backend, int rate) : backend_(backend), mixer_(rate) {}

void MixedAudio::SetVolumes(int music, int effects) {
    mixer_.SetVolumes(music, effects);
}

void MixedAudio::ToggleMute() {
    muted_ = !muted_;
    mixer_.SetMuted(muted_);
}

void MixedAudio::PauseSound(bool paused) {
    mixer_.SetPaused(paused);
}

void MixedAudio::PlayEffect(const std::string& path, bool wait) {
    const Effect& effect = EffectOf(path);
    mixer_.PlayEffect(effect.sound);
    if (effect.sound == nullptr || !wait) return;
    // The sound's length on the game's clock, as silent audio waits it, then the little the
    // device lags behind; the deadline only guards against a device that stopped moving.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(effect.lengthMs + kWaitMarginMs);
    Backend::WakeUp end;
    end.at = backend_.Ticks() + effect.lengthMs;
    backend_.Sleep(end);
    while (mixer_.EffectSounding() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

const MixedAudio::Effect& MixedAudio::EffectOf(const std::string& path) {
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second;
    Effect& effect = effects_[path];
    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(path, &why, kLargestEffect);
    std::optional<Pcm> pcm;
    if (bytes) pcm = DecodeWav(*bytes, mixer_.Rate(), why);
    if (!pcm) {
        SayWavRefused(path, bytes ? why : "it cannot be read (" + why + ")");
        return effect;
    }
    effect.lengthMs = JudgeWavBytes(*bytes).lengthMs;
    effect.sound = std::make_shared<const Pcm>(std::move(*pcm));
    return effect;
}

const Mixer* MixerOf(const Audio& audio) {
    const auto* mixed = dynamic_cast<const MixedAudio*>(&audio);
    return mixed != nullptr ? &mixed->MixerUsed() : nullptr;
}

}  // namespace zv
