// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mixer/mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace zv {
namespace {

using Lock = std::lock_guard<std::mutex>;

// The next sample of `sound` from `at`, or none once it has ended.
int Next(const std::shared_ptr<const Pcm>& sound, std::size_t& at) {
    if (!sound || at >= sound->samples.size()) return 0;
    return sound->samples[at++];
}

}  // namespace

Mixer::Mixer(int rate) : rate_(rate) {}

void Mixer::PlayMusic(std::shared_ptr<const Pcm> tune) {
    const Lock hold(lock_);
    live_ = nullptr;
    stream_ = nullptr;
    tune_ = std::move(tune);
    tuneAt_ = 0;
}

void Mixer::PlayMusic(MusicSource live) {
    const Lock hold(lock_);
    tune_.reset();
    stream_ = nullptr;
    live_ = std::move(live);
}

void Mixer::StreamMusic(MusicStream tune) {
    const Lock hold(lock_);
    tune_.reset();
    live_ = nullptr;
    stream_ = std::move(tune);
}

void Mixer::StopMusic() {
    const Lock hold(lock_);
    tune_.reset();
    live_ = nullptr;
    stream_ = nullptr;
}

bool Mixer::MusicSounding() const {
    const Lock hold(lock_);
    return live_ != nullptr || stream_ != nullptr || tune_ != nullptr;
}

void Mixer::PlayEffect(std::shared_ptr<const Pcm> sound) {
    const Lock hold(lock_);
    effect_ = std::move(sound);
    effectAt_ = 0;
}

bool Mixer::EffectSounding() const {
    const Lock hold(lock_);
    return effect_ != nullptr;
}

void Mixer::SetVolumes(int music, int effects) {
    const Lock hold(lock_);
    music_ = std::clamp(music, 0, 100);
    effects_ = std::clamp(effects, 0, 100);
}

void Mixer::SetMuted(bool muted) {
    const Lock hold(lock_);
    muted_ = muted;
}

void Mixer::SetPaused(bool paused) {
    const Lock hold(lock_);
    paused_ = paused;
}

int Mixer::MusicLevel() const {
    const Lock hold(lock_);
    return muted_ ? 0 : music_;
}

int Mixer::EffectsLevel() const {
    const Lock hold(lock_);
    return muted_ ? 0 : effects_;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    const Lock hold(lock_);
    const std::size_t n = frames * 2;
    // Paused, nothing moves: a live source is not asked for more, so it stands still too.
    if (paused_) {
        std::memset(out, 0, n * sizeof *out);
        return;
    }
    const bool live = live_ != nullptr || stream_ != nullptr;
    bool ended = false;
    if (live) {
        if (liveBlock_.size() < n) liveBlock_.resize(n);
        if (live_ != nullptr) {
            live_(liveBlock_.data(), frames);
        } else {
            const std::size_t got = std::min(stream_(liveBlock_.data(), frames), frames);
            std::fill(liveBlock_.begin() + static_cast<std::ptrdiff_t>(got * 2),
                      liveBlock_.begin() + static_cast<std::ptrdiff_t>(n), std::int16_t{0});
            ended = got < frames;
        }
    }
    // Muted, a sound still runs its course at no loudness, so it lasts as long.
    const int music = muted_ ? 0 : music_, effects = muted_ ? 0 : effects_;
    constexpr int kLow = std::numeric_limits<std::int16_t>::min();
    constexpr int kHigh = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const int m = live ? liveBlock_[i] : Next(tune_, tuneAt_);
        const int e = Next(effect_, effectAt_);
        out[i] =
            static_cast<std::int16_t>(std::clamp((m * music + e * effects) / 100, kLow, kHigh));
    }
    if (tune_ && tuneAt_ >= tune_->samples.size()) tune_.reset();
    if (ended) stream_ = nullptr;
    if (effect_ && effectAt_ >= effect_->samples.size()) effect_.reset();
}

}  // namespace zv
