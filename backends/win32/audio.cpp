// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sound through waveOut: a few short blocks queued on the device, each filled again by the
// game's mixer on a thread of ours as soon as the device hands it back; the tunes stream from
// their Ogg Vorbis renderings, decoded a block at a time. waveOut is in winmm, which the clock
// needs anyway, and wants no COM; one stream of 16-bit stereo is all the mixer makes, so
// XAudio2's voices would buy nothing.
#include "backends/win32/audio.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/win32/wide.h"
#include "base/say.h"
#include "base/utf8_path.h"
#include "mixer/mixed_audio.h"
#include "mixer/ogg_tune.h"

namespace zv {
namespace {

// The tunes are rendered at this rate, so they go to the device as they are.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Four blocks of 1024 frames: about 93 ms queued, each block 23 ms.
constexpr std::size_t kBlockFrames = 1024;
constexpr std::size_t kBlocks = 4;
// The feeding thread looks at its stop flag at least this often.
constexpr DWORD kLongestFeedWaitMs = 100;

std::string DeviceReason(MMRESULT result) {
    std::array<wchar_t, MAXERRORLENGTH> text{};
    if (waveOutGetErrorTextW(result, text.data(), static_cast<UINT>(text.size())) !=
        MMSYSERR_NOERROR) {
        return "waveOut error " + std::to_string(result);
    }
    std::string reason = Utf8(text.data());
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

class WaveOutAudio : public MixedAudio {
   public:
    explicit WaveOutAudio(Backend& backend) : MixedAudio(backend, kRate) {}
    ~WaveOutAudio() override {
        stop_ = true;
        if (feeder_.joinable()) {
            SetEvent(done_);
            feeder_.join();
        }
        if (device_ != nullptr) {
            waveOutReset(device_);  // hands every queued block back
            for (Block& b : blocks_) {
                if (b.prepared) waveOutUnprepareHeader(device_, &b.header, sizeof b.header);
            }
            waveOutClose(device_);
        }
        if (done_ != nullptr) CloseHandle(done_);
    }
    WaveOutAudio(const WaveOutAudio&) = delete;
    WaveOutAudio& operator=(const WaveOutAudio&) = delete;

    // False, with `why` set, when the system has no device to play on.
    bool Start(std::string& why) {
        done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (done_ == nullptr) {
            why = "no sound: " + SystemReason(GetLastError());
            return false;
        }
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = kChannels;
        format.nSamplesPerSec = kRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = kChannels * 2;
        format.nAvgBytesPerSec = kRate * format.nBlockAlign;
        const MMRESULT opened = waveOutOpen(&device_, WAVE_MAPPER, &format,
                                            reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT);
        if (opened != MMSYSERR_NOERROR) {
            device_ = nullptr;
            why = "no sound: " + DeviceReason(opened);
            return false;
        }
        for (Block& b : blocks_) {
            b.samples.assign(kBlockFrames * kChannels, 0);
            b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
            b.header.dwBufferLength = static_cast<DWORD>(b.samples.size() * sizeof(std::int16_t));
            const MMRESULT prepared = waveOutPrepareHeader(device_, &b.header, sizeof b.header);
            if (prepared != MMSYSERR_NOERROR) {
                why = "no sound: " + DeviceReason(prepared);
                return false;
            }
            b.prepared = true;
        }
        feeder_ = std::thread([this] { Feed(); });
        return true;
    }

    void CloseAll() override {
        playing_ = nullptr;
        MixerUsed().StopMusic();
    }
    bool OpenMusic(const std::string& path) override {
        playing_ = TuneOf(path);
        return playing_ != nullptr;
    }
    bool PlayMusic() override {
        if (playing_ == nullptr) {
            MixerUsed().StopMusic();
            return false;
        }
        MixerUsed().StreamMusic(OggTune::Play(playing_));
        return true;
    }

   private:
    struct Block {
        WAVEHDR header{};
        std::vector<std::int16_t> samples;
        bool prepared = false;
        bool queued = false;
    };

    // Each block the device has played is mixed again and queued at once; the device's
    // event says when one came back.
    void Feed() {
        while (!stop_) {
            for (Block& b : blocks_) {
                if (b.queued && (ReadFlags(b.header) & WHDR_DONE) == 0) continue;
                MixerUsed().Mix(b.samples.data(), kBlockFrames);
                if (waveOutWrite(device_, &b.header, sizeof b.header) != MMSYSERR_NOERROR) {
                    // The device went away: the mixer stands still and waits give up on
                    // their deadline.
                    return;
                }
                b.queued = true;
            }
            WaitForSingleObject(done_, kLongestFeedWaitMs);
        }
    }
    // The device's thread sets the flags.
    static DWORD ReadFlags(const WAVEHDR& header) {
        return static_cast<const volatile DWORD&>(header.dwFlags);
    }

    // A tune is its rendering, read once. No MIDI file means no music, silently, as on
    // Linux; a MIDI file whose rendering is missing or refused is said once.
    std::shared_ptr<const OggTune> TuneOf(const std::string& midiPath) {
        const std::string path = RenderedTunePath(midiPath);
        auto it = tunes_.find(path);
        if (it != tunes_.end()) return it->second;
        std::shared_ptr<const OggTune>& tune = tunes_[path];
        std::error_code ec;
        if (!std::filesystem::is_regular_file(PathOf(midiPath), ec)) return tune;
        std::string why;
        tune = OggTune::Open(path, kRate, why);
        if (tune == nullptr) Say("zorvath: tune " + path + " " + why + "; the music stays silent");
        return tune;
    }

    HWAVEOUT device_ = nullptr;
    HANDLE done_ = nullptr;
    std::array<Block, kBlocks> blocks_;
    std::thread feeder_;
    std::atomic<bool> stop_{false};
    std::map<std::string, std::shared_ptr<const OggTune>> tunes_;
    std::shared_ptr<const OggTune> playing_;  // the opened tune
};

}  // namespace

std::string RenderedTunePath(const std::string& midiPath) {
    const std::string_view mid = ".mid";
    const bool isMid = midiPath.size() >= mid.size() &&
                       midiPath.compare(midiPath.size() - mid.size(), mid.size(), mid) == 0;
    return (isMid ? midiPath.substr(0, midiPath.size() - mid.size()) : midiPath) + ".ogg";
}

std::unique_ptr<Audio> MakeWin32Audio(Backend& backend, std::string& whySilent) {
    whySilent.clear();
    auto audio = std::make_unique<WaveOutAudio>(backend);
    if (!audio->Start(whySilent)) {
        audio.reset();
        return MakeSilentAudio(backend);
    }
    return audio;
}

}  // namespace zv
