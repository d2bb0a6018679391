// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the window shows: surfaces in stacking order, borders, the gauge bar and its label,
// and where a desktop window places it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "asset_sets.h"
#include "field/pt.h"
#include "man_fixture.h"
#include "platform/picture_file.h"
#include "raster/picture.h"
#include "raster/placement.h"

namespace zv {
namespace {

class WindowPicture : public testing::ManFixture {};

TEST_F(WindowPicture, TitleCoversEverythingAndPlayShowsTheDisplayAndGauge) {
    LoadToTitle();
    Picture title = man->win.Compose();
    ASSERT_EQ(title.width, 409);
    ASSERT_EQ(title.height, 253);
    // The title's drawable area starts at (2, 2); its sky begins with (0, 5, 255).
    EXPECT_EQ(title.At(200, 3), Rgb(0, 5, 255));
    EXPECT_EQ(title.At(2, 2), man->Star.Get(0, 0));
    EXPECT_EQ(title.At(406, 250), man->Star.Get(404, 248));

    // Play: the display's drawable row 22 is the window's row 0, column 0 its column 2.
    man->Star.visible = false;
    man->MAS[0].Set(0, 22, Rgb(1, 2, 3));
    man->MAS[0].Set(404, 252, Rgb(4, 5, 6));
    man->LIFE.width = 100;
    Picture play = man->win.Compose();
    EXPECT_EQ(play.At(2, 0), Rgb(1, 2, 3));
    EXPECT_EQ(play.At(406, 230), Rgb(4, 5, 6));
    // The gauge: box at (48, 240) with a one-pixel border, bar inside it.
    EXPECT_EQ(play.At(49 + 50, 241 + 3), Rgb(0, 255, 0));
    EXPECT_EQ(play.At(49 + 0, 241 + 3), Rgb(0, 192, 0)) << "the bar's outline";
    EXPECT_EQ(play.At(49 + 150, 241 + 3), kWhite) << "the box beyond the bar";
    // The label lies on the window's own surface, below the display's border row 231..232.
    EXPECT_EQ(play.At(8 + 5, 240), man->Image1.picture.At(5, 8));

    man->LIFE.visible = false;
    EXPECT_EQ(man->win.Compose().At(49 + 50, 241 + 3), kWhite);
}

TEST_F(WindowPicture, GameOverScreenCoversTheWholeWindowOnceMoved) {
    LoadToTitle();
    man->Star.visible = false;
    man->MAS[3].SetHeight(400);
    man->MAS[3].Move(man->MAS[0].Left(), man->MAS[0].Top());
    man->MAS[3].Set(100, 200, Rgb(9, 9, 9));
    Picture over = man->win.Compose();
    EXPECT_EQ(over.At(102, 178), Rgb(9, 9, 9));
    EXPECT_EQ(over.At(49 + 50, 241 + 3), man->MAS[3].Get(97, 263)) << "covers the gauge too";
}

// The play picture of each language's set: its block on the road, its gauge label below.
class WindowPictureIn : public WindowPicture, public ::testing::WithParamInterface<const char*> {
   protected:
    void SetUp() override {
        language = GetParam();
        WindowPicture::SetUp();
    }
};

TEST_P(WindowPictureIn, PlayShowsTheSetsBlockAndGaugeLabel) {
    LoadToTitle();
    SetUpGame();
    man->rng.source = [] { return 0.9; };  // every roll leaves its lane empty
    GameRecord& v = man->v;
    // Mid-cycle, so the frame moves the block 3 left and 6 down and nothing else.
    v.ScrollX = 3;
    v.ScrollY = -6;
    v.Anim[kAnimRow] = 26;
    v.Anim[kAnimDivider] = 0;
    v.ObjKind[0] = kBlock;
    v.ObjX[0] = 260;
    v.ObjY[0] = 84;
    v.ObjCol[0] = 210;
    PT(v, man->frame);
    ASSERT_EQ(man->gamesEnded, 0);
    const Picture play = man->win.Compose();

    // The block stands 8 px above its slot, at (257, 82) of the back buffer, which is the
    // window's (259, 60): its colour cell shows wherever its mask is black.
    const Picture item = LoadPicture(testing::PicturePath("ITEM.bmp", language));
    int block = 0, wrong = 0;
    for (int y = 0; y < 38; ++y) {
        for (int x = 0; x < 34; ++x) {
            if (item.At(x, 38 + y) != kBlack) continue;
            ++block;
            wrong += play.At(259 + x, 60 + y) != item.At(x, y);
        }
    }
    EXPECT_GT(block, 900);
    EXPECT_EQ(wrong, 0) << "pixels of the block unlike the set's sheet";

    // The label lies on the window's own surface, left of the gauge; its top row is under
    // the display's lower border.
    const Picture label = LoadPicture(testing::PicturePath("Image1.bmp", language));
    wrong = 0;
    for (int y = 1; y < label.height; ++y) {
        for (int x = 0; x < label.width; ++x) wrong += play.At(8 + x, 232 + y) != label.At(x, y);
    }
    EXPECT_EQ(wrong, 0) << "pixels of the gauge label unlike the set's picture";
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowPictureIn, ::testing::ValuesIn(testing::kLanguages));

// The window draws only what can be seen: nothing beneath a surface that covers it all, no
// black beneath rows painted edge to edge. Each picture must still equal one painted from
// scratch, bottom to top, and this in the buffer a backend hands back, which holds an
// older picture.
struct Layer {
    int left, top, width, height;
    Border border;
    bool visible;
};

// Every pixel, the window's own black surface and label first, then each surface upward.
Picture PaintedFromScratch(const std::vector<const Surface*>& frontToBack, const Label& label) {
    Picture out;
    out.width = kClientWidth;
    out.height = kClientHeight;
    out.pixels.assign(static_cast<size_t>(kClientWidth) * kClientHeight, kBlack);
    auto plot = [&out](int x, int y, Pixel p) {
        if (x >= 0 && y >= 0 && x < kClientWidth && y < kClientHeight) {
            out.pixels[static_cast<size_t>(y) * kClientWidth + x] = p;
        }
    };
    for (int y = 0; y < label.picture.height; ++y) {
        for (int x = 0; x < label.picture.width; ++x) {
            plot(label.left + x, label.top + y, label.picture.At(x, y));
        }
    }
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it) {
        const Surface& s = **it;
        if (!s.visible) continue;
        const int b = s.BorderWidth();
        for (int y = 0; y < s.Height(); ++y) {
            for (int x = 0; x < s.Width(); ++x) {
                const bool ring = x < b || y < b || x >= s.Width() - b || y >= s.Height() - b;
                plot(s.Left() + x, s.Top() + y, ring ? kBlack : s.Get(x - b, y - b));
            }
        }
    }
    return out;
}

TEST(WindowComposition, EveryPictureEqualsOnePaintedFromScratch) {
    const Layer kFull{0, 0, 409, 253, Border::None, true};
    const struct {
        const char* what;
        std::vector<Layer> frontToBack;
    } cases[] = {
        {"a cover hides the label and what lies beneath",
         {kFull, {5, 5, 100, 100, Border::None, true}}},
        {"a cover one pixel off leaves a column", {{1, 0, 409, 253, Border::None, true}}},
        {"a cover one row short leaves a row", {{0, 0, 409, 252, Border::None, true}}},
        {"rows painted edge to edge over the label", {{0, -22, 409, 255, Border::None, true}}},
        {"a small surface above a cover", {{100, 100, 50, 50, Border::Flat, true}, kFull}},
        {"a hidden cover hides nothing",
         {{0, 0, 409, 253, Border::None, false}, {0, 200, 409, 20, Border::None, true}}},
        {"a bordered cover larger than the area", {{-2, -2, 413, 257, Border::Flat, true}}},
        {"a band below the area", {{0, 300, 409, 40, Border::None, true}}},
        {"the label alone", {}},
    };
    HeadlessBackend be;
    be.keepFrames = true;
    std::mt19937 gen(11);
    // The first buffer handed back holds noise, as an older picture would.
    be.lastFrame.width = kClientWidth;
    be.lastFrame.height = kClientHeight;
    be.lastFrame.pixels.resize(static_cast<size_t>(kClientWidth) * kClientHeight);
    for (Pixel& p : be.lastFrame.pixels) p = gen() & kColourBits;
    Window win(be);
    Label label;
    label.picture.width = 60;
    label.picture.height = 20;
    label.picture.pixels.resize(60 * 20);
    for (Pixel& p : label.picture.pixels) p = gen() & kColourBits;
    label.left = 8;
    label.top = 232;
    win.SetLabel(&label);
    // Twice through, so that every case meets a buffer another case left behind.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<std::unique_ptr<Surface>> surfaces;
            std::vector<const Surface*> stack;
            for (const Layer& l : c.frontToBack) {
                auto s =
                    std::make_unique<Surface>(l.left, l.top, l.width, l.height, l.border, kBlack);
                for (int y = 0; y < s->DrawHeight(); ++y) {
                    for (int x = 0; x < s->DrawWidth(); ++x) s->Set(x, y, gen() & kColourBits);
                }
                s->visible = l.visible;
                stack.push_back(s.get());
                surfaces.push_back(std::move(s));
            }
            win.SetStacking(stack);
            win.Refresh();
            const Picture expected = PaintedFromScratch(stack, label);
            ASSERT_EQ(be.lastFrame.pixels.size(), expected.pixels.size());
            EXPECT_TRUE(be.lastFrame.pixels == expected.pixels);
            EXPECT_TRUE(win.Compose().pixels == expected.pixels);
        }
    }
}

// Where a desktop window puts the picture, and the black around it: together they cover
// every pixel of the window exactly once.
TEST(PicturePlace, WholeScalesOrFillingAndTheBordersTileTheWindow) {
    const struct {
        int cw, ch;
        bool whole;
        Rect place;
    } cases[] = {
        {409, 253, true, {0, 0, 409, 253}},     {1000, 600, true, {91, 47, 818, 506}},
        {900, 900, true, {41, 197, 818, 506}},  {1300, 253, true, {445, 0, 409, 253}},
        {300, 200, true, {-54, -26, 409, 253}}, {1000, 600, false, {15, 0, 969, 600}},
        {700, 700, false, {0, 133, 700, 433}},  {818, 506, false, {0, 0, 818, 506}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cw) + "x" + std::to_string(c.ch) + (c.whole ? " whole" : ""));
        const Rect place = PicturePlace(c.cw, c.ch, c.whole);
        EXPECT_EQ(place, c.place);
        std::vector<int> covered(static_cast<size_t>(c.cw) * c.ch, 0);
        auto cover = [&](const Rect& r) {
            for (int y = std::max(0, r.y); y < std::min(c.ch, r.y + r.h); ++y)
                for (int x = std::max(0, r.x); x < std::min(c.cw, r.x + r.w); ++x)
                    ++covered[static_cast<size_t>(y) * c.cw + x];
        };
        cover(place);
        for (const Rect& b : BordersAround(place, c.cw, c.ch)) {
            EXPECT_GE(b.w, 0);
            EXPECT_GE(b.h, 0);
            cover(b);
        }
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 1),
                  static_cast<std::ptrdiff_t>(covered.size()));
    }
}

// The scale a window opens at: the largest whose picture fits in 90% of the usable desktop,
// in width and in height.
TEST(PicturePlace, TheWindowOpensAtTheLargestScaleThatFitsMostOfTheDesktop) {
    const struct {
        int w, h, scale;
    } cases[] = {
        {1280, 800, 2},  {1920, 1080, 3}, {1366, 768, 2}, {2560, 1440, 5},      {3840, 2160, 7},
        {1280, 1024, 2}, {909, 563, 2},   {908, 563, 1},  {909, 562, 1},        {800, 600, 1},
        {300, 200, 1},   {0, 0, 1},       {-5, 900, 1},   {100000, 100000, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(OpeningScale(c.w, c.h), c.scale);
    }
}

}  // namespace
}  // namespace zv
