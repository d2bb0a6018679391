// What the window shows: surfaces in stacking order, borders, the gauge bar and its label.
#include <gtest/gtest.h>

#include "man_fixture.h"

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

}  // namespace
}  // namespace zv
