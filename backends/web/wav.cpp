// WAV files for the web build, which has no SDL: read whole and judged by the page's own
// rules, so a sound lasts as long as on the desktop and is refused for the same faults.
#include "base/whole_file.h"
#include "platform/wav.h"

namespace zv {

WavCheck CheckWav(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        WavCheck c;
        c.why = "not a sound the game can read (it cannot be opened)";
        return c;
    }
    return JudgeWavBytes(*bytes);
}

}  // namespace zv
