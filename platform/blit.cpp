#include "platform/blit.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

template <typename Op>
void Rows(Pixel* d, const Pixel* s, int n, Op op) {
    for (int i = 0; i < n; ++i) d[i] = op(s[i], d[i]);
}

}  // namespace

void BitBlt(Surface& dst, int x, int y, int width, int height, const Surface& src, int sx,
            int sy, Rop rop) {
    // Clip the rectangle against both drawable areas at once: a pixel is written only
    // when it lies inside the destination and reads from inside the source.
    int x0 = 0, y0 = 0, x1 = width, y1 = height;  // offsets within the rectangle
    x0 = std::max({x0, -x, -sx});
    y0 = std::max({y0, -y, -sy});
    x1 = std::min({x1, dst.DrawWidth() - x, src.DrawWidth() - sx});
    y1 = std::min({y1, dst.DrawHeight() - y, src.DrawHeight() - sy});
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    for (int r = y0; r < y1; ++r) {
        Pixel* d = dst.Row(y + r) + x + x0;
        const Pixel* s = src.Row(sy + r) + sx + x0;
        switch (rop) {
            case Rop::SrcCopy:
                if (&dst == &src) {
                    std::memmove(d, s, sizeof(Pixel) * n);
                } else {
                    std::memcpy(d, s, sizeof(Pixel) * n);
                }
                break;
            case Rop::SrcErase:
                Rows(d, s, n, [](Pixel sp, Pixel dp) { return sp & ~dp & kColourBits; });
                break;
            case Rop::SrcInvert:
                Rows(d, s, n, [](Pixel sp, Pixel dp) { return sp ^ dp; });
                break;
        }
    }
}

}  // namespace zv
