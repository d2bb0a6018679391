// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sound through SDL_mixer: WAV effects on mixer channel 0, and MIDI music either rendered
// ahead, as the mixer's own music, or played by the live synth through the mixer's music hook.
#include "backends/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/midi_check.h"
#include "backends/sdl/quiet_logs.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/synth.h"
#include "backends/sdl/synth_settings.h"
#include "platform/audio.h"
#include "platform/paths.h"
#include "platform/wav.h"

namespace zv {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = kSynthBlockFrames;
constexpr int kEffectChannel = 0;
// A waiting effect gives up this long after the sound should have ended.
constexpr std::uint32_t kWaitMarginMs = 500;

class SdlAudio : public Audio {
   public:
    explicit SdlAudio(Backend& backend) : backend_(backend) {}
    ~SdlAudio() override {
        if (mixerOpen_) {
            Mix_HookMusic(nullptr, nullptr);
            Mix_HaltMusic();
            rendered_.reset();
            Mix_HaltChannel(-1);
            for (auto& [path, chunk] : chunks_) {
                if (chunk != nullptr) Mix_FreeChunk(chunk);
            }
            Mix_CloseAudio();
        }
        midi_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // False, with `why` set, when there is no device; music may be missing while effects
    // still sound, and then `why` says so but the result is true.
    bool Start(std::string& why) {
        QuietAlsa();
        QuietGlib();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("no sound: ") + SDL_GetError();
            return false;
        }
        // No format changes allowed: SDL converts if the device wants another, and the
        // synth can then write the mixer's buffer as it is.
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) {
            why = std::string("no sound: ") + Mix_GetError();
            return false;
        }
        mixerOpen_ = true;
        int channels = 0;
        if (Mix_QuerySpec(&rate_, &format_, &channels) == 0 || channels != kChannels) {
            why = "no sound: the audio device has no usable format";
            return false;
        }
        channels_ = channels;
        midi_ = std::make_unique<Midi>();
        if (midi_->Start(rate_, why)) {
            if (format_ == AUDIO_S16SYS) {
                rendered_ = std::make_unique<RenderedTunes>(midi_->Font(), rate_, CacheDir());
            }
            Hooked(true);
        }
        return true;
    }

    void CloseAll() override {
        playing_ = nullptr;
        Mix_HaltMusic();
        midi_->Close();
    }
    bool OpenMusic(const std::string& path) override {
        playing_ = nullptr;
        std::vector<char> bytes = ReadMidi(path);
        if (bytes.empty() || midi_->Failed()) return false;
        if (rendered_) playing_ = rendered_->Find(bytes);
        return playing_ != nullptr || midi_->Open(std::move(bytes));
    }
    bool PlayMusic() override {
        // A rendered tune is SDL_mixer's own music; the live synth feeds the music hook,
        // which takes the music's place in the mix while it is set.
        Hooked(playing_ == nullptr);
        if (playing_ != nullptr) return Mix_PlayMusic(playing_, 1) == 0;
        return midi_->Play();
    }

    void SetVolumes(int music, int effects) override {
        musicPercent_ = std::clamp(music, 0, 100);
        effectsPercent_ = std::clamp(effects, 0, 100);
        ApplyVolumes();
    }
    void ToggleMute() override {
        muted_ = !muted_;
        ApplyVolumes();
    }

    void PauseSound(bool paused) override {
        // The live synth holds in the hook; a rendered tune is the mixer's own music.
        if (midi_) midi_->Hold(paused);
        if (paused) {
            Mix_PauseMusic();
            Mix_Pause(-1);
        } else {
            Mix_ResumeMusic();
            Mix_Resume(-1);
        }
    }

    void PlayEffect(const std::string& path, bool wait) override {
        Mix_Chunk* chunk = Chunk(path);
        Mix_HaltChannel(kEffectChannel);
        if (chunk == nullptr) return;
        if (Mix_PlayChannel(kEffectChannel, chunk, 0) != kEffectChannel || !wait) return;
        // Sleep through the sound's length, then poll the channel for the little the device
        // lags behind; the deadline only guards against a device that stopped moving.
        using Clock = std::chrono::steady_clock;
        const std::uint32_t length = LengthMs(chunk);
        const auto deadline = Clock::now() + std::chrono::milliseconds(length + kWaitMarginMs);
        Backend::WakeUp end;
        end.at = backend_.Ticks() + length;
        backend_.Sleep(end);
        while (Mix_Playing(kEffectChannel) != 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

   private:
    void Hooked(bool on) {
        if (on == hooked_) return;
        hooked_ = on;
        Mix_HookMusic(on ? &SdlAudio::Hook : nullptr, on ? this : nullptr);
    }

    static void Hook(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        audio->midi_->Render(stream, bytes, audio->format_, audio->channels_);
        audio->ScaleMusic(stream, bytes);
    }

    // The mixer's music volume does not reach a hooked music, so the hook scales the synth's
    // samples itself; a rendered tune, the mixer's own music, and the effects' channel have
    // the mixer's volumes.
    void ApplyVolumes() {
        auto scale = [this](int percent) {
            return muted_ ? 0 : (percent * MIX_MAX_VOLUME + 50) / 100;
        };
        musicScale_ = scale(musicPercent_);
        Mix_VolumeMusic(musicScale_);
        Mix_Volume(kEffectChannel, scale(effectsPercent_));
    }

    // Runs on the audio thread.
    void ScaleMusic(Uint8* stream, int bytes) const {
        const int scale = musicScale_;
        if (scale >= MIX_MAX_VOLUME) return;
        if (format_ == AUDIO_S16SYS) {
            auto* s = reinterpret_cast<Sint16*>(stream);
            for (int i = 0; i < bytes / 2; ++i) {
                s[i] = static_cast<Sint16>(s[i] * scale / MIX_MAX_VOLUME);
            }
        } else if (format_ == AUDIO_F32SYS) {
            auto* s = reinterpret_cast<float*>(stream);
            const float f = static_cast<float>(scale) / MIX_MAX_VOLUME;
            for (int i = 0; i < bytes / 4; ++i) s[i] *= f;
        }
    }

    // Effects are loaded once; a file that fails to load is remembered as missing.
    Mix_Chunk* Chunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        // Checked first: converting a damaged sound could ask for more memory than exists.
        const WavCheck c = CheckWav(path);
        if (!c.ok) SayWavRefused(path, c.why);
        Mix_Chunk* chunk = c.ok ? Mix_LoadWAV(path.c_str()) : nullptr;
        chunks_[path] = chunk;
        return chunk;
    }

    std::uint32_t LengthMs(const Mix_Chunk* chunk) const {
        return WavLengthMs(chunk->alen, format_, channels_, rate_);
    }

    Backend& backend_;
    bool mixerOpen_ = false;
    int rate_ = kRate;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = kChannels;
    std::unique_ptr<Midi> midi_;
    std::unique_ptr<RenderedTunes> rendered_;  // none when the device is not 16-bit
    Mix_Music* playing_ = nullptr;             // the opened tune, when it is rendered
    bool hooked_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    int musicPercent_ = 100;
    int effectsPercent_ = 100;
    bool muted_ = false;
    std::atomic<int> musicScale_{MIX_MAX_VOLUME};  // read by the audio thread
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

}  // namespace zv
