#include "platform/headless.h"

namespace zv {

void HeadlessBackend::Wait(std::uint32_t ms) {
    if (onWait) onWait(now_, ms);
    waitedMs += ms;
    if (real_) {
        real_->Wait(ms);
    } else {
        now_ += ms;
    }
}

std::int16_t HeadlessBackend::AsyncKeyState(Key key) {
    ++keyReads;
    const bool down = keySource ? keySource(key, now_) : held[static_cast<int>(key)];
    return down ? static_cast<std::int16_t>(-32768) : static_cast<std::int16_t>(0);
}

bool HeadlessBackend::JoyRead(int id, JoyReading& out) {
    ++joyReads;
    if (!joySource) return false;
    return joySource(id, out, now_);
}

bool HeadlessBackend::PollClose() {
    if (closeSource && closeSource(now_)) closeRequested = true;
    return closeRequested;
}

void HeadlessBackend::Present(const Picture& frame) {
    ++presents;
    if (keepFrames) lastFrame = frame;
    if (onPresent) onPresent(frame);
}

}  // namespace zv
