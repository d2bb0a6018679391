// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "records/readout.h"

#include "base/numeric.h"
#include "common/drawing.h"

namespace zv {
namespace {

constexpr int kCellW = 16, kCellH = 26;
constexpr int kDigits = 4;

// Both readouts take the digits the same way and stamp the unit letter once per digit.
template <typename DrawDigit>
void Readout(GameRecord& v, Surface& dst, const Pic& pic, int unitX, int unitY,
             DrawDigit drawDigit) {
    v.DigDiv = 1000;
    v.DigRest = v.Distance;
    for (int i = 0; i < kDigits; ++i) {
        v.Digit = v.DigRest / v.DigDiv;
        v.DigRest = v.DigRest - v.Digit * v.DigDiv;
        v.DigDiv = static_cast<i32>(RoundHalfEven(v.DigDiv / 10.0));
        // From 10000 m on the first cell rolls over like an odometer: it shows the
        // thousands digit, so the sheet is never read past its ten digits.
        drawDigit(i, v.Digit % 10);
        WhiteStamp(dst, unitX, unitY, 24, 22, pic.MET, 0, 0, pic.MET, 28, 0, 22);
    }
}

}  // namespace

void SCORE(GameRecord& v, Surface& back, const Pic& pic) {
    Readout(v, back, pic, 385, 220, [&](int i, int d) {
        TransparentDraw(back, 321 + kCellW * i, 210, kCellW, kCellH, pic.SC, kCellW * d, kCellH,
                        kCellW * d, 0);
    });
}

void DieSC(GameRecord& v, Surface& over, const Pic& pic) {
    Readout(v, over, pic, 275, 210, [&](int i, int d) {
        OpaqueCopy(over, 204 + kCellW * i, 202, kCellW, kCellH, pic.SC2, kCellW * d, 0);
    });
}

}  // namespace zv
