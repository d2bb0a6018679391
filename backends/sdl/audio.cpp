// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sound through SDL's own audio device and the game's mixer: WAV effects read by the game,
// and MIDI music streamed from its rendering in the cache folder (whole, or followed as the
// renderer writes it on a first run), or played by the live synth as the mixer asks for it
// where no rendering can be written.
#include "backends/sdl/audio.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/midi_check.h"
#include "backends/sdl/quiet_logs.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/synth.h"
#include "backends/sdl/synth_settings.h"
#include "base/say.h"
#include "mixer/mixed_audio.h"
#include "platform/audio.h"
#include "platform/paths.h"

namespace zv {
namespace {

constexpr int kChannels = 2;

class SdlAudio : public MixedAudio {
   public:
    explicit SdlAudio(Backend& backend) : MixedAudio(backend, kSynthRate) {}
    ~SdlAudio() override {
        // Closing waits for the device's last callback, so nothing mixes past this line.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        rendered_.reset();
        midi_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // False, with `why` set, when there is no device; music may be missing while effects
    // still sound, and then `why` says so but the result is true.
    bool Start(std::string& why) {
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("no sound: ") + SDL_GetError();
            return false;
        }
        // No format changes allowed: SDL converts if the device wants another, and the
        // synth and the renderings can then go into the device's buffer as they are.
        SDL_AudioSpec want{};
        want.freq = kSynthRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kSynthBlockFrames;
        want.callback = &SdlAudio::Callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &opened_, 0);
        if (device_ == 0) {
            why = std::string("no sound: ") + SDL_GetError();
            return false;
        }
        midi_ = std::make_unique<Midi>();
        if (midi_->Start(why)) {
            rendered_ = std::make_unique<RenderedTunes>(midi_->Font(), kSynthRate, CacheDir());
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void CloseAll() override {
        playing_ = nullptr;
        MixerUsed().StopMusic();
        midi_->Close();
    }
    bool OpenMusic(const std::string& path) override {
        playing_ = nullptr;
        std::string why;
        std::vector<char> bytes = ReadMidi(path, &why);
        // Said once for each file: the game opens its tunes again and again. A tune that is
        // not there says nothing, as the game's name for silence names no file.
        if (bytes.empty() && why != "no such file" && unread_.insert(path).second) {
            Say("zorvath: cannot play the tune " + path + ": " + why);
        }
        if (bytes.empty() || midi_->Failed()) return false;
        if (rendered_) playing_ = rendered_->Follow(bytes);
        // The live synth would only find the soundfont broken again.
        if (playing_ == nullptr && rendered_ && rendered_->NoMusic()) return false;
        return playing_ != nullptr || midi_->Open(std::move(bytes));
    }
    bool PlayMusic() override {
        if (playing_ != nullptr) {
            MixerUsed().StreamMusic(playing_->Play(playing_));
            return true;
        }
        if (!midi_->Play()) {
            MixerUsed().StopMusic();
            return false;
        }
        Midi* midi = midi_.get();
        MixerUsed().PlayMusic(
            [midi](std::int16_t* out, std::size_t frames) { midi->Render(out, frames); });
        return true;
    }

    SDL_AudioSpec Opened() const { return opened_; }

   private:
    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        audio->MixerUsed().Mix(reinterpret_cast<std::int16_t*>(stream),
                               static_cast<std::size_t>(bytes) / (2 * kChannels));
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec opened_{};
    std::unique_ptr<Midi> midi_;
    std::unique_ptr<RenderedTunes> rendered_;
    std::shared_ptr<const Rendering> playing_;  // the opened tune, when it is rendered
    std::set<std::string> unread_;              // the tunes said to be unreadable
};

}  // namespace

std::unique_ptr<Audio> MakeSdlAudio(Backend& backend, std::string& whySilent) {
    whySilent.clear();
    auto audio = std::make_unique<SdlAudio>(backend);
    if (!audio->Start(whySilent)) {
        audio.reset();
        return MakeSilentAudio(backend);
    }
    return audio;
}

std::unique_ptr<SdlAudioParts> PartsOf(const Audio& audio) {
    const auto* sdl = dynamic_cast<const SdlAudio*>(&audio);
    if (sdl == nullptr) return nullptr;
    return std::make_unique<SdlAudioParts>(SdlAudioParts{sdl->Opened(), &sdl->MixerUsed()});
}

}  // namespace zv
