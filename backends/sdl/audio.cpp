// Sound through SDL_mixer: WAV effects on mixer channel 0, and MIDI music rendered by one
// FluidSynth synth that feeds the mixer's music hook. The soundfont is loaded once; every
// play gets a fresh MIDI player, so a tune always starts from its first note (SDL_mixer's own
// MIDI music resumes instead of restarting, and cannot rewind).
#include "backends/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/paths.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/synth_settings.h"
#include "platform/wav.h"

namespace {

// libasound writes its own complaints straight to stderr when a machine has no sound card;
// the game says why it is silent in one line of its own instead.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (lib == nullptr) return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&QuietAlsaHandler);
    // The library stays loaded: SDL opens the same one and the handler must outlive it.
}

// The soundfont reader under FluidSynth reports a damaged file through GLib's log, as a
// CRITICAL line of its own; the game's one line says what happened instead.
void QuietGlibHandler(const char*, int, const char*, void*) {}

void QuietGlib() {
    using Handler = void (*)(const char*, int, const char*, void*);
    using SetDefault = Handler (*)(Handler, void*);
    if (auto set = reinterpret_cast<SetDefault>(dlsym(RTLD_DEFAULT, "g_log_set_default_handler"))) {
        set(&QuietGlibHandler, nullptr);
    }
}

}  // namespace

namespace zv {
namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = kSynthBlockFrames;
constexpr int kEffectChannel = 0;
// A waiting effect gives up this long after the sound should have ended.
constexpr std::uint32_t kWaitMarginMs = 500;
// The game's tunes are a few kilobytes; anything this large is not one of them.
constexpr std::uintmax_t kLargestMidi = 16u << 20;

// ZORVATH_SOUNDFONT lets a player (or a test) name another General MIDI soundfont.
std::string SoundfontPath() {
    const char* chosen = std::getenv("ZORVATH_SOUNDFONT");
    return chosen != nullptr && *chosen != '\0' ? chosen : kSoundfont;
}

std::uint32_t BigEndian(const char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

// A standard MIDI file's chunks must fit the file and hold as many tracks as the header
// says. FluidSynth parses the file only once the audio thread starts it, so a broken file
// is turned away here, where the open can still report it.
bool LooksLikeMidi(const std::vector<char>& bytes) {
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return false;
    if (BigEndian(&bytes[4], 4) != 6) return false;
    const std::uint32_t tracks = BigEndian(&bytes[10], 2);
    std::uint32_t found = 0;
    std::size_t at = 14;
    while (at + 8 <= bytes.size()) {
        const std::size_t length = BigEndian(&bytes[at + 4], 4);
        if (length > bytes.size() - at - 8) return false;
        if (std::memcmp(&bytes[at], "MTrk", 4) == 0) ++found;
        at += 8 + length;
    }
    return tracks > 0 && found >= tracks;
}

// A soundfont is a RIFF file of the form "sfbk".
bool LooksLikeSoundfont(const std::string& path) {
    char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, sizeof head) && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "sfbk", 4) == 0;
}

std::vector<char> ReadMidi(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestMidi) return {};
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
    if (!LooksLikeMidi(bytes)) return {};
    return bytes;
}

// The MIDI side: the synth, its soundfont, and the player of the current tune. The mixer's
// audio thread renders through Render while the game's thread opens and closes tunes, so
// both go through one lock. (SDL_LockAudio would not do: it guards only the legacy device,
// and SDL_mixer opens its own.)
class Midi {
   public:
    // False, with `why` set, when there can be no music. The soundfont takes longer to load
    // than all the rest of start-up, so it loads on a thread of its own while the window
    // comes up; a tune started before it is ready begins as soon as it is.
    bool Start(int rate, std::string& why) {
        // The game says in one line of its own why music is missing.
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
        settings_ = NewSynthSettings(rate);
        if (settings_ == nullptr) return Fail(why, "no music: cannot set up the synthesizer");
        const std::string font = SoundfontPath();
        std::error_code error;
        if (!std::filesystem::is_regular_file(font, error)) {
            return Fail(why, "no music: soundfont " + font + " is missing");
        }
        if (!LooksLikeSoundfont(font)) {
            return Fail(why, "no music: " + font + " is not a soundfont");
        }
        started_ = true;
        font_ = font;
        return true;
    }

    const std::string& Font() const { return font_; }

    ~Midi() {
        if (loader_.joinable()) loader_.join();
        Close();
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
    }

    void Close() {
        std::lock_guard<std::mutex> hold(lock_);
        pending_ = false;
        if (player_ != nullptr) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
            player_ = nullptr;
        }
        // Cuts the notes at once, without their release, and forgets the old tune's
        // instruments and controllers.
        if (synth_ != nullptr) {
            fluid_synth_all_sounds_off(synth_, -1);
            fluid_synth_system_reset(synth_);
        }
        opened_.clear();
    }

    // The tune for the live synth, which begins to load the soundfont the first time:
    // tunes rendered ahead never need it.
    bool Open(std::vector<char> bytes) {
        if (!started_) return false;
        std::lock_guard<std::mutex> hold(lock_);
        if (failed_) return false;
        if (!loader_.joinable()) loader_ = std::thread([this] { Load(font_); });
        opened_ = std::move(bytes);
        return !opened_.empty();
    }

    bool Failed() {
        std::lock_guard<std::mutex> hold(lock_);
        return failed_;
    }

    bool Play() {
        std::lock_guard<std::mutex> hold(lock_);
        if (opened_.empty()) return false;
        if (synth_ == nullptr) {
            pending_ = true;  // the loader starts it
            return true;
        }
        return StartPlayer();
    }

    // The tune advances only as the synth is rendered, so rendering nothing holds it where
    // it is. (Mix_PauseMusic would not: it stops the mixer's own music, never a hook.)
    void Hold(bool held) {
        std::lock_guard<std::mutex> hold(lock_);
        held_ = held;
    }

    // Fills the mixer's buffer; runs on the audio thread.
    void Render(Uint8* stream, int bytes, SDL_AudioFormat format, int channels) {
        std::lock_guard<std::mutex> hold(lock_);
        const int frames = bytes / (SDL_AUDIO_BITSIZE(format) / 8 * channels);
        if (held_) {
            std::memset(stream, 0, static_cast<size_t>(bytes));
        } else if (synth_ != nullptr && format == AUDIO_S16SYS) {
            fluid_synth_write_s16(synth_, frames, stream, 0, 2, stream, 1, 2);
        } else if (synth_ != nullptr && format == AUDIO_F32SYS) {
            fluid_synth_write_float(synth_, frames, stream, 0, 2, stream, 1, 2);
        } else {
            std::memset(stream, 0, static_cast<size_t>(bytes));
        }
    }

   private:
    void Load(const std::string& font) {
        // FluidSynth loads the samples with OpenMP tasks, whose worker threads then spin
        // for a while on idle cores. One thread loads this soundfont about as fast, in the
        // background anyway, and leaves nothing spinning.
        using SetThreads = void (*)(int);
        if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) {
            set(1);
        }
        fluid_synth_t* synth = new_fluid_synth(settings_);
        if (synth != nullptr && fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            synth = nullptr;
        }
        std::lock_guard<std::mutex> hold(lock_);
        if (synth == nullptr) {
            std::fprintf(stderr, "zorvath: no music: cannot load the soundfont %s\n", font.c_str());
            failed_ = true;
            pending_ = false;
            return;
        }
        synth_ = synth;
        if (pending_) StartPlayer();
        pending_ = false;
    }

    // With the lock held and the synth ready.
    bool StartPlayer() {
        if (player_ != nullptr) delete_fluid_player(player_);
        player_ = new_fluid_player(synth_);
        if (player_ == nullptr) return false;
        if (fluid_player_add_mem(player_, opened_.data(), opened_.size()) != FLUID_OK ||
            fluid_player_play(player_) != FLUID_OK) {
            delete_fluid_player(player_);
            player_ = nullptr;
            return false;
        }
        return true;
    }

    bool Fail(std::string& why, const std::string& reason) {
        why = reason;
        return false;
    }

    std::mutex lock_;
    std::thread loader_;
    bool started_ = false;  // the soundfont is there and loading or loaded
    bool pending_ = false;  // a tune waits for the soundfont
    bool failed_ = false;   // the soundfont would not load
    bool held_ = false;     // paused: the tune stands still
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::string font_;
    std::vector<char> opened_;  // the file of the last open; the player copies it
};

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
    Mix_Music* playing_ = nullptr;              // the opened tune, when it is rendered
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
