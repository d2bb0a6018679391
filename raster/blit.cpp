// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/blit.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

// Eight pixels in one register. Loads and stores go through memcpy, so alignment does not
// matter; the rows must not overlap, which the callers see to.
using Pixels8 = Pixel __attribute__((vector_size(8 * sizeof(Pixel))));

// A row as wide as a whole frame reads and writes three streams where memcpy has two, so
// it needs the widest registers the machine has to keep up with it. The choice is made as
// the program loads, which only ELF systems can do.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define ZV_WIDE_ROWS __attribute__((target_clones("avx2", "default")))
#else
#define ZV_WIDE_ROWS
#endif

// Every pixel keeps its top byte 0, so S AND NOT D does too: no mask needed.
template <Rop R>
inline Pixel Combine(Pixel s, Pixel d) {
    if constexpr (R == Rop::SrcErase) {
        return s & ~d;
    } else {
        return s ^ d;
    }
}

template <Rop R>
inline void CombineRows(Pixel* __restrict d, std::ptrdiff_t dStride, const Pixel* __restrict s,
                        std::ptrdiff_t sStride, int n, int rows) {
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            Pixels8 sv, dv;
            std::memcpy(&sv, s + i, sizeof sv);
            std::memcpy(&dv, d + i, sizeof dv);
            Pixels8 v;
            if constexpr (R == Rop::SrcErase) {
                v = sv & ~dv;
            } else {
                v = sv ^ dv;
            }
            std::memcpy(d + i, &v, sizeof v);
        }
        for (; i < n; ++i) d[i] = Combine<R>(s[i], d[i]);
    }
}

// Whole rectangles at a time, so that small sprites pay for one call, not one per row.
ZV_WIDE_ROWS void EraseRows(Pixel* __restrict d, std::ptrdiff_t dStride, const Pixel* __restrict s,
                            std::ptrdiff_t sStride, int n, int rows) {
    CombineRows<Rop::SrcErase>(d, dStride, s, sStride, n, rows);
}
ZV_WIDE_ROWS void InvertRows(Pixel* __restrict d, std::ptrdiff_t dStride, const Pixel* __restrict s,
                             std::ptrdiff_t sStride, int n, int rows) {
    CombineRows<Rop::SrcInvert>(d, dStride, s, sStride, n, rows);
}

// `rows` rows of n pixels from rows that are not the same memory.
void RowsFrom(Rop rop, Pixel* d, std::ptrdiff_t dStride, const Pixel* s, std::ptrdiff_t sStride,
              int n, int rows) {
    if (dStride == n && sStride == n) {
        // Rows that follow one another without a gap are one long row.
        n *= rows;
        rows = 1;
    }
    switch (rop) {
        case Rop::SrcCopy:
            for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
                std::memcpy(d, s, sizeof(Pixel) * n);
            }
            break;
        case Rop::SrcErase:
            EraseRows(d, dStride, s, sStride, n, rows);
            break;
        case Rop::SrcInvert:
            InvertRows(d, dStride, s, sStride, n, rows);
            break;
    }
}

// `rows` rows of n pixels, each row from one source pixel.
void RowsOf(Rop rop, Pixel* d, std::ptrdiff_t dStride, const Pixel* s, std::ptrdiff_t sStride,
            int n, int rows) {
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        const Pixel p = *s;
        switch (rop) {
            case Rop::SrcCopy:
                std::fill_n(d, n, p);
                break;
            case Rop::SrcErase:
                for (int i = 0; i < n; ++i) d[i] = Combine<Rop::SrcErase>(p, d[i]);
                break;
            case Rop::SrcInvert:
                for (int i = 0; i < n; ++i) d[i] = Combine<Rop::SrcInvert>(p, d[i]);
                break;
        }
    }
}

// Columns [c0, c1) of `rows` rows from destination row d whose source pixels lie outside
// the source: what its repeat puts there, run by run; where there is nothing the
// destination keeps its pixels. The caller keeps to rows that split into the same runs.
void OutsideRows(Rop rop, Pixel* d, std::ptrdiff_t dStride, const Surface& src, int sx, int sy,
                 int c0, int c1, int rows) {
    const std::ptrdiff_t sStride = src.Stride();
    for (int c = c0; c < c1;) {
        const Surface::OutsideRun run = src.ReadOutsideRun(sx + c, sy, c1 - c);
        if (run.repeated) {
            RowsOf(rop, d + c, dStride, run.from, sStride, run.length, rows);
        } else if (run.from != nullptr) {
            RowsFrom(rop, d + c, dStride, run.from, sStride, run.length, rows);
        }
        c += run.length;
    }
}

}  // namespace

void BitBlt(Surface& dst, int x, int y, int width, int height, const Surface& src, int sx, int sy,
            Rop rop) {
    if (dst.dropsDraws) return;
    if (&dst == &src && (rop != Rop::SrcCopy || src.HasRepeat())) {
        // Only a plain copy can run over its own rows in place; the rest read a copy.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): src is dst, written below
        const Surface copy = src;
        BitBlt(dst, x, y, width, height, copy, sx, sy, rop);
        return;
    }
    // A plain copy of a whole surface from the same places only shows the source's rows,
    // until either is drawn on.
    if (rop == Rop::SrcCopy && sx == x && sy == y && x <= 0 && y <= 0 &&
        x + width >= dst.DrawWidth() && y + height >= dst.DrawHeight() && dst.ShowRowsOf(src)) {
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
    const bool inside = x0 < x1 && y0 < y1;
    const bool repeat = src.HasRepeat();
    if (!inside && !repeat) return;
    if (repeat) {
        // Rows or their ends that read outside the source, in bands of rows alike.
        const std::ptrdiff_t dStride = dst.DrawWidth();
        for (int r = dy0; r < dy1;) {
            const bool rowInside = inside && r >= y0 && r < y1;
            int band = std::min(dy1 - r, src.OutsideRowsAlike(sy + r));
            if (inside && r < y0) band = std::min(band, y0 - r);
            if (rowInside) band = std::min(band, y1 - r);
            Pixel* d = dst.Row(y + r) + x;
            if (rowInside) {
                OutsideRows(rop, d, dStride, src, sx, sy + r, dx0, x0, band);
                OutsideRows(rop, d, dStride, src, sx, sy + r, x1, dx1, band);
            } else {
                OutsideRows(rop, d, dStride, src, sx, sy + r, dx0, dx1, band);
            }
            r += band;
        }
    }
    if (!inside) return;
    const int n = x1 - x0;
    if (&dst == &src) {
        // A copy down its own surface goes bottom row first, so that no row is read after
        // it has been overwritten; memmove sees to an overlap within a row.
        const bool upward = y > sy;
        for (int i = y0; i < y1; ++i) {
            const int r = upward ? y1 - 1 - (i - y0) : i;
            std::memmove(dst.Row(y + r) + x + x0, src.Row(sy + r) + sx + x0, sizeof(Pixel) * n);
        }
        return;
    }
    // The destination's row first: drawing on a surface whose rows the source shows gives
    // the source its own copy, which is then what is read.
    Pixel* d = dst.Row(y + y0) + x + x0;
    const Pixel* s = src.Row(sy + y0) + sx + x0;
    RowsFrom(rop, d, dst.DrawWidth(), s, src.Stride(), n, y1 - y0);
}

}  // namespace zv
