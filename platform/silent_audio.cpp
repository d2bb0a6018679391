#include <SDL.h>

#include <map>

#include "platform/audio.h"

namespace zv {
namespace {

class SilentAudio : public Audio {
   public:
    explicit SilentAudio(Backend& backend) : backend_(backend) {}
    void CloseAll() override {}
    bool OpenMusic(const std::string&) override { return false; }
    bool PlayMusic() override { return false; }
    void PlayEffect(const std::string& path, bool wait) override {
        if (!wait) return;
        Backend::WakeUp end;
        end.at = backend_.Ticks() + LengthMs(path);
        backend_.Sleep(end);
    }

   private:
    // The length the sound would have played, read from the file's header.
    std::uint32_t LengthMs(const std::string& path) {
        auto it = lengths_.find(path);
        if (it != lengths_.end()) return it->second;
        std::uint32_t ms = 0;
        SDL_AudioSpec format;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (SDL_LoadWAV(path.c_str(), &format, &buf, &len) != nullptr) {
            const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
            if (frameBytes > 0 && format.freq > 0) {
                ms = static_cast<std::uint32_t>(
                    static_cast<std::uint64_t>(len) * 1000 /
                    (static_cast<std::uint64_t>(frameBytes) * format.freq));
            }
            SDL_FreeWAV(buf);
        }
        lengths_[path] = ms;
        return ms;
    }

    Backend& backend_;
    std::map<std::string, std::uint32_t> lengths_;
};

}  // namespace

std::unique_ptr<Audio> MakeSilentAudio(Backend& backend) {
    return std::make_unique<SilentAudio>(backend);
}

}  // namespace zv
