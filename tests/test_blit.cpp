// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The raster operations and the six ways of drawing, pixel by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/drawing.h"
#include "raster/blit.h"

namespace zv {
namespace {

// Draws on small surfaces in memory and compares the pixels with values written out by hand or
// worked out by a plain per-pixel model. One-pixel cases cover the ways of drawing, and larger
// surfaces cover clipping, sources that end or repeat, resizing and laid pictures. A further group
// makes a whole copy, changes one side and checks that the other kept its pixels. The last tests
// fill surfaces with Marked, blit, and hold the result against Expected, which states the raster
// operations one pixel at a time.
constexpr Pixel kRed = Rgb(255, 0, 0);
constexpr Pixel kTeal = Rgb(0, 128, 128);
constexpr Pixel kOrange = Rgb(255, 140, 0);
constexpr Pixel kGrey = Rgb(90, 90, 90);

// Without a border the drawable area is the full w by h, so tests can use the size they pass as
// the pixel range.
Surface Filled(int w, int h, Pixel p) {
    Surface s(0, 0, w, h, Border::None, p);
    return s;
}

// One pixel of source and destination, through every operation and way of drawing.
struct PixelCase {
    // Also selects the drawing call: the test matches the start of this text, so a new case has to
    // begin with one of the words it knows.
    const char* what;
    Pixel first;   // source pixel of the first pass (mask, pattern or the only source)
    Pixel second;  // source pixel of the second pass (colour cell or white)
    Pixel dst;
    Pixel want;
};

class WaysOfDrawing : public ::testing::TestWithParam<PixelCase> {};

TEST_P(WaysOfDrawing, GiveTheirPixelRule) {
    const PixelCase& c = GetParam();
    // Both source pixels share one sheet, the first at x = 0 and the second at x = 1, which is why
    // the calls below pass 1 as the second cell's column.
    Surface sheet(0, 0, 2, 1, Border::None, kWhite);
    sheet.Set(0, 0, c.first);
    sheet.Set(1, 0, c.second);
    Surface d = Filled(1, 1, c.dst);
    const std::string what = c.what;
    // rfind with position 0 can match just at the start, so this asks whether the text begins with
    // the word.
    if (what.rfind("transparent", 0) == 0) {
        TransparentDraw(d, 0, 0, 1, 1, sheet, 0, 0, 1, 0);
    } else if (what.rfind("white stamp", 0) == 0) {
        // The sheet is passed twice, as mask from (0, 0) and as white source from (1, 0). The last
        // argument is the width of the white pass.
        WhiteStamp(d, 0, 0, 1, 1, sheet, 0, 0, sheet, 1, 0, 1);
    } else if (what.rfind("shadow", 0) == 0) {
        ShadowStamp(d, 0, 0, 1, 1, sheet, 0, 0);
    } else if (what.rfind("dithered", 0) == 0) {
        DitheredDraw(d, 0, 0, 1, 1, sheet, 0, 0, 1, 0);
    } else if (what.rfind("invert", 0) == 0) {
        // Takes its source from the sheet's top left corner, so the case has to put white in its
        // first pixel.
        InvertRect(d, 0, 0, 1, 1, sheet);
    } else if (what.rfind("copy", 0) == 0) {
        OpaqueCopy(d, 0, 0, 1, 1, sheet, 0, 0);
    } else if (what.rfind("erase", 0) == 0) {
        BitBlt(d, 0, 0, 1, 1, sheet, 0, 0, Rop::SrcErase);
    } else if (what.rfind("xor", 0) == 0) {
        BitBlt(d, 0, 0, 1, 1, sheet, 0, 0, Rop::SrcInvert);
    }
    EXPECT_EQ(d.Get(0, 0), c.want) << c.what;
}

// The constants are combined bitwise per channel. Dithering orange (255, 140, 0) over teal (0,
// 128, 128) gives (0, 128, 0) on a white pattern pixel and (255, 12, 0) on a black one, where teal
// is inverted first. Results that use ~ are masked with kColourBits, because the complement also
// sets the bits above the colour.
INSTANTIATE_TEST_SUITE_P(
    Pixels, WaysOfDrawing,
    ::testing::Values(
        PixelCase{"erase S and not D", kTeal, 0, kOrange, kTeal & ~kOrange& kColourBits},
        PixelCase{"erase white source inverts", kWhite, 0, kTeal, Rgb(255, 127, 127)},
        PixelCase{"xor", kTeal, 0, kOrange, kTeal ^ kOrange},
        PixelCase{"copy", kTeal, 0, kOrange, kTeal},
        PixelCase{"transparent, black mask shows the colour", kBlack, kOrange, kTeal, kOrange},
        PixelCase{"transparent, black mask over white", kBlack, kOrange, kWhite, kOrange},
        PixelCase{"transparent, black mask over black", kBlack, kOrange, kBlack, kOrange},
        PixelCase{"transparent, white mask keeps the ground", kWhite, kWhite, kTeal, kTeal},
        PixelCase{"white stamp, black mask", kBlack, kWhite, kGrey, kWhite},
        PixelCase{"white stamp, white mask", kWhite, kWhite, kGrey, kGrey},
        PixelCase{"shadow, black over white", kBlack, 0, kWhite, kBlack},
        PixelCase{"shadow, black over colour", kBlack, 0, kTeal, kBlack},
        PixelCase{"shadow, white keeps", kWhite, 0, kTeal, kTeal},
        PixelCase{"dithered, white pattern gives C and D", kWhite, kOrange, kTeal, kOrange& kTeal},
        PixelCase{"dithered, black pattern gives C and not D", kBlack, kOrange, kTeal,
                  kOrange & ~kTeal& kColourBits},
        PixelCase{"dithered, black pattern over black shows C", kBlack, kOrange, kBlack, kOrange},
        PixelCase{"dithered, white pattern over black is black", kWhite, kOrange, kBlack, kBlack},
        PixelCase{"dithered, black outline is black", kBlack, kBlack, kWhite, kBlack},
        PixelCase{"dithered, outside the figure keeps", kWhite, kWhite, kTeal, kTeal},
        PixelCase{"dithered, black pattern white colour is not D", kBlack, kWhite, kTeal,
                  ~kTeal& kColourBits},
        PixelCase{"invert", kWhite, 0, kRed, Rgb(0, 255, 255)}));

TEST(WaysOfDrawing, RepeatsBehaveAsTheirRules) {
    Surface mask(0, 0, 3, 1, Border::None, kWhite);
    // One black pixel between two white ones, so the stamped middle and the untouched sides are
    // checked together.
    mask.Set(1, 0, kBlack);
    Surface white = Filled(3, 1, kWhite);
    Surface d = Filled(3, 1, kTeal);
    WhiteStamp(d, 0, 0, 3, 1, mask, white);
    // A copy of the surface after one stamp; the second stamp must change nothing against it.
    const Surface once = d;
    WhiteStamp(d, 0, 0, 3, 1, mask, white);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(d.Get(x, 0), once.Get(x, 0)) << "white stamp twice, x " << x;

    Surface e = Filled(3, 1, kOrange);
    InvertRect(e, 0, 0, 3, 1, white);
    // Shows that the first inversion did something; without it, two calls that draw nothing would
    // pass too.
    EXPECT_NE(e.Get(0, 0), kOrange);
    InvertRect(e, 0, 0, 3, 1, white);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(e.Get(x, 0), kOrange) << "inversion twice, x " << x;
}

TEST(WaysOfDrawing, WiderErasePassInvertsItsExtraColumnsUntilRepeatedEvenly) {
    // The unit letter: a 24-wide erase with a 22-wide white pass.
    Surface sheet(0, 0, 53, 22, Border::None, kWhite);
    sheet.Set(5, 5, kBlack);
    Surface d = Filled(24, 22, kTeal);
    // Where the mask is white, the erase pass leaves the inverse of the ground and the white pass
    // turns it back. The white pass is 22 wide, so columns 22 and 23 stay inverted.
    WhiteStamp(d, 0, 0, 24, 22, sheet, 0, 0, sheet, 28, 0, 22);
    EXPECT_EQ(d.Get(5, 5), kWhite);
    EXPECT_EQ(d.Get(0, 0), kTeal);
    EXPECT_EQ(d.Get(22, 3), ~kTeal & kColourBits) << "extra column inverted by one stamp";
    EXPECT_EQ(d.Get(23, 21), ~kTeal & kColourBits);
    WhiteStamp(d, 0, 0, 24, 22, sheet, 0, 0, sheet, 28, 0, 22);
    // The second erase inverts these columns again: teal, its inverse, teal.
    EXPECT_EQ(d.Get(22, 3), kTeal) << "two stamps restore it";
    EXPECT_EQ(d.Get(5, 5), kWhite);
}

TEST(Blit, DropsPixelsOutsideTheDestination) {
    // A 409 x 257 copy into the display, whose drawable area is 405 x 253.
    Surface display(0, -24, 409, 257, Border::Sunken, kBlack);
    Surface back = Filled(409, 257, kTeal);
    back.Set(404, 252, kOrange);
    BitBlt(display, 0, 0, display.Width(), display.Height(), back, 0, 0, Rop::SrcCopy);
    // The sunken border takes two pixels on each side, 409 - 4 = 405 and 257 - 4 = 253, which
    // makes (404, 252) the last drawable pixel.
    EXPECT_EQ(display.DrawWidth(), 405);
    EXPECT_EQ(display.DrawHeight(), 253);
    EXPECT_EQ(display.Get(404, 252), kOrange);
    EXPECT_EQ(display.Get(0, 0), kTeal);

    Surface small = Filled(4, 4, kBlack);
    // The block covers -2 to 1 in both directions, so just its lower right 2 by 2 pixels land on
    // the surface and (2, 2) stays black.
    BitBlt(small, -2, -2, 4, 4, back, 0, 0, Rop::SrcCopy);
    EXPECT_EQ(small.Get(1, 1), kTeal);
    EXPECT_EQ(small.Get(2, 2), kBlack);
    BitBlt(small, 10, 10, 4, 4, back, 0, 0, Rop::SrcCopy);  // wholly outside: nothing
    // Columns -9 to -6, wholly beyond the left edge.
    BitBlt(small, -9, 0, 4, 4, back, 0, 0, Rop::SrcCopy);
    EXPECT_EQ(small.Get(3, 3), kBlack);
}

TEST(Blit, LeavesTheDestinationWhereTheSourceEnds) {
    Surface src = Filled(2, 2, kOrange);
    Surface d = Filled(4, 4, kTeal);
    // Destination (1, 1) reads source (0, 0) and (2, 2) reads (1, 1). The outer ring reads -1 or
    // 2, which the 2 by 2 source does not have, and so keeps its teal.
    BitBlt(d, 0, 0, 4, 4, src, -1, -1, Rop::SrcCopy);
    EXPECT_EQ(d.Get(0, 0), kTeal);
    EXPECT_EQ(d.Get(1, 1), kOrange);
    EXPECT_EQ(d.Get(2, 2), kOrange);
    EXPECT_EQ(d.Get(3, 3), kTeal);
}

TEST(Blit, ReadsAboveARepeatingPictureContinueTheRepeat) {
    // A picture that repeats under a shift of 3 right and 2 up: p(x, y) = p(x + 3, y - 2).
    Surface road(0, 0, 12, 8, Border::None, kWhite);
    // Built to obey the repeat: 3 more in x and 2 less in y changes the sum by 3 - 3 = 0, and y
    // keeps its parity. The & 255 applies after the multiplication and keeps the channel in a
    // byte.
    auto colour = [](int x, int y) { return Rgb((x + 3 * y / 2) * 10 & 255, y % 2 ? 50 : 0, 7); };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) road.Set(x, y, colour(x, y));
    // The arguments are the shift under which the picture looks the same, 3 right and 2 up.
    road.SetRepeat(3, -2);
    Surface d = Filled(6, 6, kBlack);
    BitBlt(d, 0, 0, 6, 6, road, 4, -2, Rop::SrcCopy);
    EXPECT_EQ(d.Get(0, 0), road.Get(1, 0)) << "(4, -2) reads as (1, 0)";
    // Reads (9, -1), which the shift brings back to (6, 1).
    EXPECT_EQ(d.Get(5, 1), road.Get(6, 1));
    // Reads (6, 1) directly, inside the picture, so repeated and plain rows meet in one blit.
    EXPECT_EQ(d.Get(2, 3), road.Get(6, 1));
}

TEST(Surface, ResizeKeepsTheDrawingAndFillsNewPixelsWithTheBackColour) {
    Surface over(504, 72, 413, 261, Border::Sunken, kBlack);
    // With the border off, 413 by 261 leaves 409 by 257 to draw on, so (408, 256) tests the far
    // corner.
    over.Set(204, 202, kOrange);
    over.Set(408, 256, kTeal);
    over.SetHeight(400);
    EXPECT_EQ(over.DrawHeight(), 396);
    EXPECT_EQ(over.Get(204, 202), kOrange);
    EXPECT_EQ(over.Get(408, 256), kTeal);
    EXPECT_EQ(over.Get(408, 300), kBlack);
    // Leaves a drawable area of 6 by 6. Growing again must not bring the old pixels back, though
    // (5, 5) is inside both sizes.
    over.Resize(10, 10);
    over.Resize(413, 400);
    EXPECT_EQ(over.Get(5, 5), kBlack);
    EXPECT_EQ(over.Get(204, 202), kBlack) << "cut off by the smaller size, so gone";
}

// A picture is laid at (0, 0), cut at the drawable edge, its pixels without the bits above the
// colour; the back colour shows only where the picture does not reach, over whatever the
// surface held before.
TEST(Surface, ALaidPictureCoversWhatItReachesAndTheBackColourTheRest) {
    const auto picture = [](int w, int h) {
        Picture p;
        p.width = w;
        p.height = h;
        // The top byte is set on purpose; LayPicture has to strip it, as the masked comparison
        // below expects.
        for (int i = 0; i < w * h; ++i) p.pixels.push_back(0xFF000000u | static_cast<Pixel>(i));
        return p;
    };
    const struct {
        const char* what;
        int pictureW, pictureH;
    } cases[] = {
        {"smaller both ways", 3, 2},
        {"as wide, less high", 6, 2},
        {"as large", 6, 4},
        {"larger, so cut", 9, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A sunken border: the drawable area is 6 x 4.
        Surface s(0, 0, 10, 8, Border::Sunken, kGrey);
        for (int y = 0; y < 4; ++y) {
            // Red is neither the back colour nor in the pictures, so old content that survives the
            // call shows up.
            for (int x = 0; x < 6; ++x) s.Set(x, y, kRed);
        }
        const Picture p = picture(c.pictureW, c.pictureH);
        s.LayPicture(p);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool covered = x < c.pictureW && y < c.pictureH;
                EXPECT_EQ(s.Get(x, y), covered ? p.At(x, y) & kColourBits : kGrey)
                    << x << ", " << y;
            }
        }
    }
}

// A whole surface copied from the same places is only shown until either side changes; every
// later step must find the pixels a real copy would have left.
TEST(Surface, AWholeCopyStaysACopyWhateverHappensToEitherSide) {
    // The copy is smaller than or as large as the source in these cases, and holdsPattern looks at
    // this area alone.
    constexpr int kW = 4, kH = 3;
    auto pattern = [](int x, int y) { return Rgb(10 + x, 20 + y, 30); };
    auto patterned = [&](int w, int h) {
        // Held by pointer so that a case can destroy the source while its copy lives on.
        auto s = std::make_unique<Surface>(0, 0, w, h, Border::None, kBlack);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) s->Set(x, y, pattern(x, y));
        return s;
    };
    auto holdsPattern = [&](const Surface& s) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (s.Get(x, y) != pattern(x, y)) return false;
        return true;
    };
    // What a case may touch: the source, its whole copy, and a third surface for onward copies and
    // moves.
    struct World {
        std::unique_ptr<Surface> src, dst;
        Surface other;
    };
    const struct {
        const char* what;
        int srcW, srcH;
        // Runs after the copy has been made and changes one of the surfaces.
        std::function<void(World&)> then;
        // Looks at the surfaces once the change is done, mainly at those that were not drawn on.
        std::function<void(World&)> check;
    } cases[] = {
        {"the source drawn on", kW, kH, [](World& w) { w.src->Set(0, 0, kRed); },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.dst));
             EXPECT_EQ(w.src->Get(0, 0), kRed);
         }},
        {"the copy drawn on", kW, kH,
         [](World& w) { InvertRect(*w.dst, 0, 0, kW, kH, Filled(kW, kH, kWhite)); },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.src));
             // Inverting with white flips the colour bits, so the copy holds the complement while
             // the source keeps the pattern.
             EXPECT_EQ(w.dst->Get(1, 1), pattern(1, 1) ^ kColourBits);
         }},
        {"the source cut smaller", kW, kH, [](World& w) { w.src->Resize(1, 1); },
         [&](World& w) { EXPECT_TRUE(holdsPattern(*w.dst)); }},
        {"the source gone", kW, kH, [](World& w) { w.src.reset(); },
         [&](World& w) { EXPECT_TRUE(holdsPattern(*w.dst)); }},
        {"the source given other pixels", kW, kH, [](World& w) { *w.src = Filled(kW, kH, kTeal); },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.dst));
             EXPECT_EQ(w.src->Get(2, 2), kTeal);
         }},
        {"the source moved away and drawn on", kW, kH,
         [](World& w) {
             // The moved surface lives just inside this step. What is drawn on it has to survive
             // in w.other after it is gone.
             Surface moved = std::move(*w.src);
             moved.Set(1, 0, kRed);
             w.other = moved;
         },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.dst));
             EXPECT_EQ(w.other.Get(1, 0), kRed);
         }},
        {"a copy of the copy, then the source drawn on", kW, kH,
         [](World& w) {
             // Here the third surface is made by assignment from the copy, not by a blit.
             w.other = *w.dst;
             w.src->Set(3, 2, kRed);
         },
         [&](World& w) { EXPECT_TRUE(holdsPattern(w.other)); }},
        {"a second whole copy of the source, then it drawn on", kW, kH,
         [](World& w) {
             w.other = Filled(kW, kH, kGrey);
             // Two surfaces are now copies of one source; drawing on it must leave both as they
             // were.
             OpaqueCopy(w.other, 0, 0, kW, kH, *w.src, 0, 0);
             w.src->Set(0, 2, kRed);
         },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.dst));
             EXPECT_TRUE(holdsPattern(w.other));
         }},
        {"the copy copied whole onward, then the source drawn on", kW, kH,
         [](World& w) {
             w.other = Filled(kW, kH, kGrey);
             // A chain: other is copied from dst, which was copied from src. A change at the start
             // must not reach the end.
             OpaqueCopy(w.other, 0, 0, kW, kH, *w.dst, 0, 0);
             w.src->Set(0, 2, kRed);
         },
         [&](World& w) { EXPECT_TRUE(holdsPattern(w.other)); }},
        {"the source drawn on from its copy", kW, kH,
         [](World& w) { BitBlt(*w.src, 0, 0, kW, kH, *w.dst, 0, 0, Rop::SrcInvert); },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.dst));
             // Source and copy are equal at this point, so XOR clears the source to black while
             // the copy keeps its pixels.
             EXPECT_EQ(w.src->Get(2, 1), kBlack) << "a pixel XOR itself";
         }},
        {"a larger source, its copy copied onward, then it drawn on", kW + 3, kH + 2,
         [](World& w) {
             w.other = Filled(kW, kH, kGrey);
             OpaqueCopy(w.other, 0, 0, kW, kH, *w.dst, 0, 0);
             w.src->Set(2, 2, kRed);
         },
         [&](World& w) {
             EXPECT_TRUE(holdsPattern(*w.dst));
             EXPECT_TRUE(holdsPattern(w.other));
             // The source is three columns wider, and the copy must not take on its size.
             EXPECT_EQ(w.dst->DrawWidth(), kW);
         }},
        {"the copy to be drawn whole, then copied from elsewhere", kW, kH,
         [](World& w) {
             // After this call the case no longer asks for dst's old pixels; they are replaced by
             // a full copy from elsewhere before being looked at.
             w.dst->WillBeDrawnWhole();
             w.src->Set(0, 0, kRed);
             w.other = Filled(kW, kH, kOrange);
             OpaqueCopy(*w.dst, 0, 0, kW, kH, w.other, 0, 0);
             // Drawn after the copy, so dst has to keep orange at (0, 0).
             w.other.Set(0, 0, kTeal);
         },
         [&](World& w) {
             EXPECT_EQ(w.dst->Get(0, 0), kOrange);
             EXPECT_EQ(w.dst->Get(3, 2), kOrange);
             EXPECT_EQ(w.src->Get(0, 0), kRed);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.src = patterned(c.srcW, c.srcH);
        // Grey does not occur in the pattern, so a copy that did nothing is caught by the ASSERT
        // before the case runs.
        w.dst = std::make_unique<Surface>(0, 0, kW, kH, Border::None, kGrey);
        OpaqueCopy(*w.dst, 0, 0, kW, kH, *w.src, 0, 0);
        ASSERT_TRUE(holdsPattern(*w.dst));
        c.then(w);
        c.check(w);
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(Blit, OntoItselfReadsTheSourceAsItWasBeforeTheCopy) {
    // Shifting a row one pixel right over itself: every pixel combines with its old left
    // neighbour, not with one the same blit has just written.
    Surface s(0, 0, 40, 1, Border::None, kBlack);
    for (int x = 0; x < 40; ++x) s.Set(x, 0, Rgb(x, 2 * x, 3 * x));
    const Surface before = s;
    // Columns 0 to 38 go onto 1 to 39: pixel 2 must become old 1 XOR old 2. Column 0 is not
    // written, so the loop below starts at 1.
    BitBlt(s, 1, 0, 39, 1, s, 0, 0, Rop::SrcInvert);
    for (int x = 1; x < 40; ++x) {
        EXPECT_EQ(s.Get(x, 0), before.Get(x - 1, 0) ^ before.Get(x, 0)) << "x " << x;
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A pixel that differs at every place, so a pixel read from the wrong place shows.
Pixel Marked(int x, int y) {
    // The third channel mixes both coordinates, so swapped or shifted coordinates are more likely
    // to show.
    return Rgb(x * 7 + 1, y * 11 + 2, (x ^ y) * 5 + 3);
}

// The reference for the blits below: the result for one source pixel s over one destination pixel
// d, with no regard to order or overlap.
Pixel Expected(Rop rop, Pixel s, Pixel d) {
    switch (rop) {
        case Rop::SrcCopy:
            return s;
        case Rop::SrcErase:
            // The complement sets the bits above the colour, and the mask clears them again.
            return s & ~d & kColourBits;
        case Rop::SrcInvert:
            return s ^ d;
    }
    return d;
}

const char* RopName(Rop rop) {
    return rop == Rop::SrcCopy ? "SRCCOPY" : rop == Rop::SrcErase ? "SRCERASE" : "SRCINVERT";
}

// A surface blitted onto itself with the two rectangles overlapping: every pixel combines
// the source as it was before the blit, whichever way the rectangles overlap.
TEST(Blit, OntoItselfOverlappingEveryWayReadsTheOldPixels) {
    struct Case {
        const char* what;
        // Top left corners of the destination (x, y) and of the source (sx, sy); the block size is
        // the same for all cases.
        int x, y, sx, sy;
    } cases[] = {
        {"down by one", 0, 1, 0, 0},         {"down by three", 2, 3, 2, 0},
        {"up by one", 0, 0, 0, 1},           {"up by three", 1, 0, 1, 3},
        {"right by one", 1, 0, 0, 0},        {"right by five", 5, 2, 0, 2},
        {"left by one", 0, 0, 1, 0},         {"left by five", 0, 1, 5, 1},
        {"down and right", 2, 1, 0, 0},      {"up and left", 0, 0, 3, 2},
        {"down and left", 0, 2, 1, 0},       {"up and right", 3, 0, 0, 1},
        {"onto the same place", 0, 0, 0, 0},
    };
    // The 14 by 6 block stays inside the 24 by 9 surface at the largest offsets, 5 + 14 = 19 and 3
    // + 6 = 9, so clipping plays no part here.
    constexpr int kW = 24, kH = 9, kBw = 14, kBh = 6;
    for (const Rop rop : {Rop::SrcCopy, Rop::SrcErase, Rop::SrcInvert}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << RopName(rop) << ", " << c.what);
            Surface s(0, 0, kW, kH, Border::None, kBlack);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) s.Set(x, y, Marked(x, y));
            // Taken before the blit, because the expected values need the old pixels of both
            // rectangles.
            const Surface before = s;
            BitBlt(s, c.x, c.y, kBw, kBh, s, c.sx, c.sy, rop);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const bool hit = x >= c.x && x < c.x + kBw && y >= c.y && y < c.y + kBh;
                    // For "down and right", (5, 3) combines old (3, 2) with its own old value.
                    // Pixels outside the block have to stay as they were.
                    const Pixel want =
                        hit ? Expected(rop, before.Get(x - c.x + c.sx, y - c.y + c.sy),
                                       before.Get(x, y))
                            : before.Get(x, y);
                    ASSERT_EQ(s.Get(x, y), want) << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// The rows 1 2 3 4 of a column shifted down by one over themselves give 1 1 2 3.
TEST(Blit, CopyDownOverItselfShiftsRatherThanSmears) {
    Surface s(0, 0, 3, 4, Border::None, kBlack);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) s.Set(x, y, Rgb(y + 1, 0, 0));
    // Rows 0 to 2 go onto rows 1 to 3. Copying from the top down in place would carry the first
    // row through and give 1 1 1 1.
    BitBlt(s, 0, 1, 3, 3, s, 0, 0, Rop::SrcCopy);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(Red(s.Get(x, 0)), 1);
        EXPECT_EQ(Red(s.Get(x, 1)), 1);
        EXPECT_EQ(Red(s.Get(x, 2)), 2);
        EXPECT_EQ(Red(s.Get(x, 3)), 3);
    }
}

// Blits that reach outside a repeating source, copied in runs, give pixel for pixel what
// the surface's own read outside gives, with every operation and on every side.
TEST(Blit, ReadsOutsideARepeatingSourceMatchTheRepeatPixelByPixel) {
    struct Case {
        const char* what;
        int repeatX, repeatY;
        // The source rectangle; negative or large values make it reach outside the 45 by 50
        // picture.
        int sx, sy, w, h;
        bool readsSome = true;  // false: the repeat puts nothing there, the pixels stay
    } cases[] = {
        {"above, as the road at its largest offset", 15, -30, 12, -24, 50, 40},
        {"above and right", 15, -30, 30, -24, 40, 60},
        {"right only", 15, -30, 20, 3, 40, 20},
        {"above the left edge, where the repeat lands beside the picture", 15, -30, -3, -30, 30,
         34},
        {"far above, several steps back", 15, -30, 40, -100, 20, 110},
        {"left and below", 4, 6, -9, 30, 20, 30},
        {"all round", 5, -7, -6, -10, 60, 70},
        {"beyond every step", 15, -30, 200, -300, 10, 5, false},
    };
    constexpr int kW = 45, kH = 50;
    for (const Rop rop : {Rop::SrcCopy, Rop::SrcErase, Rop::SrcInvert}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << RopName(rop) << ", " << c.what);
            Surface src(0, 0, kW, kH, Border::None, kBlack);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) src.Set(x, y, Marked(x, y));
            // With a repeat of (15, -30), source place (20, -24) stands for (5, 6): 15 to the left
            // and 30 down.
            src.SetRepeat(c.repeatX, c.repeatY);
            // Two spare pixels on each side of the block reveal a run that writes too far.
            Surface d(0, 0, c.w + 4, c.h + 4, Border::None, kBlack);
            for (int y = 0; y < d.DrawHeight(); ++y)
                for (int x = 0; x < d.DrawWidth(); ++x) d.Set(x, y, Marked(x + 100, y + 3));
            const Surface before = d;
            BitBlt(d, 2, 2, c.w, c.h, src, c.sx, c.sy, rop);
            int outsideRead = 0;
            for (int y = 0; y < d.DrawHeight(); ++y) {
                for (int x = 0; x < d.DrawWidth(); ++x) {
                    Pixel want = before.Get(x, y);
                    const int bx = x - 2, by = y - 2;
                    if (bx >= 0 && by >= 0 && bx < c.w && by < c.h) {
                        // Back from the destination pixel to the place in the source that the blit
                        // reads for it.
                        const int px = c.sx + bx, py = c.sy + by;
                        Pixel sp = 0;
                        if (src.Contains(px, py)) {
                            // want still holds the old destination pixel here and serves as the
                            // operation's second operand. If neither branch is taken, it stays the
                            // expected value.
                            want = Expected(rop, src.Get(px, py), want);
                        } else if (src.ReadOutside(px, py, sp)) {
                            want = Expected(rop, sp, want);
                            // Counts the pixels that came from the repeat and not from the picture
                            // itself.
                            ++outsideRead;
                        }
                    }
                    ASSERT_EQ(d.Get(x, y), want) << "at (" << x << ", " << y << ")";
                }
            }
            // Makes sure a case really reaches the repeat, or, for the one marked false, that
            // nothing is found there; otherwise the comparison could pass without testing it.
            EXPECT_EQ(outsideRead > 0, c.readsSome);
        }
    }
}

}  // namespace
}  // namespace zv
