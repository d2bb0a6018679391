// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sound through SDL's own audio device and the game's mixer: WAV effects read by the game,
// and MIDI music streamed from its rendering in the cache folder (whole, or followed as the
// renderer writes it on a first run), or played by the live synth as the mixer asks for it
// where no rendering can be written.
#include "backends/sdl/audio.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/midi_check.h"
#include "backends/sdl/quiet_logs.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/synth.h"
#include "backends/sdl/synth_settings.h"
#include "base/whole_file.h"
#include "mixer/mixer.h"
#include "mixer/pcm.h"
#include "platform/audio.h"
#include "platform/paths.h"
#include "platform/wav.h"

namespace zv {
namespace {

constexpr int kChannels = 2;
// A waiting effect gives up this long after the sound should have ended.
constexpr std::uint32_t kWaitMarginMs = 500;
// Far larger than any effect JudgeWavBytes takes (a minute of 16-bit stereo at 48 kHz).
constexpr std::size_t kLargestEffect = std::size_t{16} << 20;

class SdlAudio : public Audio {
   public:
    explicit SdlAudio(Backend& backend) : backend_(backend), mixer_(kSynthRate) {}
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
        mixer_.StopMusic();
        midi_->Close();
    }
    bool OpenMusic(const std::string& path) override {
        playing_ = nullptr;
        std::vector<char> bytes = ReadMidi(path);
        if (bytes.empty() || midi_->Failed()) return false;
        if (rendered_) playing_ = rendered_->Follow(bytes);
        // The live synth would only find the soundfont broken again.
        if (playing_ == nullptr && rendered_ && rendered_->SoundfontRefused()) return false;
        return playing_ != nullptr || midi_->Open(std::move(bytes));
    }
    bool PlayMusic() override {
        if (playing_ != nullptr) {
            mixer_.StreamMusic(playing_->Play(playing_));
            return true;
        }
        if (!midi_->Play()) {
            mixer_.StopMusic();
            return false;
        }
        Midi* midi = midi_.get();
        mixer_.PlayMusic(
            [midi](std::int16_t* out, std::size_t frames) { midi->Render(out, frames); });
        return true;
    }

    void SetVolumes(int music, int effects) override { mixer_.SetVolumes(music, effects); }
    void ToggleMute() override {
        muted_ = !muted_;
        mixer_.SetMuted(muted_);
    }

    // The mixer asks the live synth and the stream for nothing while paused, so the tune
    // stands still.
    void PauseSound(bool paused) override { mixer_.SetPaused(paused); }

    void PlayEffect(const std::string& path, bool wait) override {
        const Effect& effect = EffectOf(path);
        mixer_.PlayEffect(effect.sound);
        if (effect.sound == nullptr || !wait) return;
        // Sleep through the sound's length, then ask the mixer for the little the device
        // lags behind; the deadline only guards against a device that stopped moving.
        using Clock = std::chrono::steady_clock;
        const auto deadline =
            Clock::now() + std::chrono::milliseconds(effect.lengthMs + kWaitMarginMs);
        Backend::WakeUp end;
        end.at = backend_.Ticks() + effect.lengthMs;
        backend_.Sleep(end);
        while (mixer_.EffectSounding() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    SDL_AudioSpec Opened() const { return opened_; }
    const Mixer& MixerUsed() const { return mixer_; }

   private:
    struct Effect {
        std::shared_ptr<const Pcm> sound;  // null when the file is refused
        std::uint32_t lengthMs = 0;        // as the file gives it
    };

    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        audio->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream),
                          static_cast<std::size_t>(bytes) / (2 * kChannels));
    }

    // Effects are read once; a file that is refused is remembered as silence.
    const Effect& EffectOf(const std::string& path) {
        auto it = effects_.find(path);
        if (it != effects_.end()) return it->second;
        Effect& effect = effects_[path];
        std::string why;
        const std::optional<std::string> bytes = ReadWholeFile(path, &why, kLargestEffect);
        std::optional<Pcm> pcm;
        if (bytes) pcm = DecodeWav(*bytes, kSynthRate, why);
        if (!pcm) {
            SayWavRefused(path, bytes ? why : "it cannot be read (" + why + ")");
            return effect;
        }
        effect.lengthMs = JudgeWavBytes(*bytes).lengthMs;
        effect.sound = std::make_shared<const Pcm>(std::move(*pcm));
        return effect;
    }

    Backend& backend_;
    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec opened_{};
    std::unique_ptr<Midi> midi_;
    std::unique_ptr<RenderedTunes> rendered_;
    std::shared_ptr<const Rendering> playing_;  // the opened tune, when it is rendered
    std::map<std::string, Effect> effects_;
    bool muted_ = false;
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
