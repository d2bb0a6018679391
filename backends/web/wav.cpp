// WAV files for the web build, which has no SDL: the header is read here and judged as the
// desktop judges it, so a sound lasts as long, and is refused for the same faults.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/wav.h"

namespace zv {
namespace {

std::uint32_t Le(const std::vector<char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

}  // namespace

WavCheck CheckWav(const std::string& path) {
    WavCheck c;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        c.why = "not a sound the game can read (it cannot be opened)";
        return c;
    }
    const std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        c.why = "not a sound the game can read (not a RIFF WAVE file)";
        return c;
    }
    int format = -1, channels = 0, rate = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            format = static_cast<int>(Le(b, body, 2));
            channels = static_cast<int>(Le(b, body + 2, 2));
            rate = static_cast<int>(Le(b, body + 4, 4));
            bits = static_cast<int>(Le(b, body + 14, 2));
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // A data chunk shorter than its header says is an error, not a shorter sound.
            if (format < 0) break;
            if (size > b.size() - body) {
                c.why = "not a sound the game can read (its data is cut short)";
                return c;
            }
            if (format != 1 || (bits != 8 && bits != 16)) {
                c.why = "not a sound the game can read (only 8- and 16-bit PCM)";
                return c;
            }
            return JudgeWav(size, static_cast<std::uint16_t>(bits), channels, rate);
        }
        at = body + size + (size & 1);
    }
    c.why = "not a sound the game can read (no format or no data)";
    return c;
}

}  // namespace zv
