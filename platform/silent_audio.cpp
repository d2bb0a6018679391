// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <map>

#include "platform/audio.h"
#include "platform/wav.h"

namespace zv {
namespace {

class SilentAudio : public Audio {
   public:
    explicit SilentAudio(Backend& backend) : backend_(backend) {}
    void CloseAll() override {}
    bool OpenMusic(const std::string&) override { return false; }
    bool PlayMusic() override { return false; }
    void PauseSound(bool) override {}
    void PlayEffect(const std::string& path, bool wait) override {
        if (!wait) return;
        Backend::WakeUp end;
        end.at = backend_.Ticks() + LengthMs(path);
        backend_.Sleep(end);
    }

   private:
    // The length the sound would have played; a refused sound lasts no time at all.
    std::uint32_t LengthMs(const std::string& path) {
        auto it = lengths_.find(path);
        if (it != lengths_.end()) return it->second;
        const WavCheck c = CheckWav(path);
        if (!c.ok) SayWavRefused(path, c.why);
        lengths_[path] = c.lengthMs;
        return c.lengthMs;
    }

    Backend& backend_;
    std::map<std::string, std::uint32_t> lengths_;
};

}  // namespace

std::unique_ptr<Audio> MakeSilentAudio(Backend& backend) {
    return std::make_unique<SilentAudio>(backend);
}

}  // namespace zv
