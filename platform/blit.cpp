#include "platform/blit.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

Pixel Combine(Rop rop, Pixel s, Pixel d) {
    switch (rop) {
        case Rop::SrcCopy:
            return s;
        // Every pixel keeps its top byte 0, so S AND NOT D does too: no mask needed.
        case Rop::SrcErase:
            return s & ~d;
        case Rop::SrcInvert:
            return s ^ d;
    }
    return d;
}

// Four pixels in one register; loads and stores go through memcpy, so neither alignment
// nor an overlap of the two rows matters.
typedef Pixel Pixels4 __attribute__((vector_size(4 * sizeof(Pixel))));

template <typename Op>
void Rows(Pixel* __restrict d, const Pixel* __restrict s, int n, Op op) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Pixels4 sv, dv;
        std::memcpy(&sv, s + i, sizeof sv);
        std::memcpy(&dv, d + i, sizeof dv);
        const Pixels4 r = op(sv, dv);
        std::memcpy(d + i, &r, sizeof r);
    }
    for (; i < n; ++i) d[i] = op(s[i], d[i]);
}

}  // namespace

void BitBlt(Surface& dst, int x, int y, int width, int height, const Surface& src, int sx, int sy,
            Rop rop) {
    if (&dst == &src && rop != Rop::SrcCopy) {
        // The row loops assume the rows do not overlap; a surface onto itself reads a copy.
        const Surface copy = src;
        BitBlt(dst, x, y, width, height, copy, sx, sy, rop);
        return;
    }
    // Offsets within the rectangle that land inside the destination.
    const int dx0 = std::max(0, -x), dy0 = std::max(0, -y);
    const int dx1 = std::min(width, dst.DrawWidth() - x),
              dy1 = std::min(height, dst.DrawHeight() - y);
    if (dx0 >= dx1 || dy0 >= dy1) return;
    // Of those, the ones that also read from inside the source.
    const int x0 = std::max(dx0, -sx), y0 = std::max(dy0, -sy);
    const int x1 = std::min(dx1, src.DrawWidth() - sx), y1 = std::min(dy1, src.DrawHeight() - sy);
    if (src.HasRepeat()) {
        // Reads outside the source take what its repeat puts there.
        for (int r = dy0; r < dy1; ++r) {
            const bool rowInside = r >= y0 && r < y1;
            for (int c = dx0; c < dx1; ++c) {
                if (rowInside && c >= x0 && c < x1) {
                    c = x1 - 1;  // the inside part is copied below
                    continue;
                }
                Pixel sp;
                if (src.ReadOutside(sx + c, sy + r, sp)) {
                    dst.Set(x + c, y + r, Combine(rop, sp, dst.Get(x + c, y + r)));
                }
            }
        }
    }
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
                Rows(d, s, n, [](auto sp, auto dp) { return sp & ~dp; });
                break;
            case Rop::SrcInvert:
                Rows(d, s, n, [](auto sp, auto dp) { return sp ^ dp; });
                break;
        }
    }
}

}  // namespace zv
