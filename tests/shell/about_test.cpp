// The About box on the simulated desktop: centred on the screen by 16-bit
// halving, and closed alike by OK and by Esc.
#include <gtest/gtest.h>

#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

namespace {

class About : public ShellTest {
protected:
    int StartAndMoveAway()
    {
        Settings("", "", "");
        const int copy = desk.Start(SW_SHOWNORMAL);
        desk.Move(desk.MainWindow(copy), 200, 150);  // centring ignores where the owner stands
        return copy;
    }
    // The size of the box, from a first opening on the default screen.
    RECT OpenAndMeasure(int copy)
    {
        desk.ChooseMenu(copy, IDM_ABOUT);
        HWND box = desk.OpenDialog();
        EXPECT_NE(box, nullptr);
        return box ? desk.Rect(box) : RECT{};
    }
};

TEST_F(About, CentredOnTheScreen)
{
    const int copy = StartAndMoveAway();
    desk.SetScreen(800, 600);
    const RECT r = OpenAndMeasure(copy);
    const int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_EQ(r.left, (800 - w) / 2);
    EXPECT_EQ(r.top, (600 - h) / 2);
    // Moved there with repainting, keeping its size.
    const std::string move = ", " + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(w) +
                             ", " + std::to_string(h) + ", 1)";
    bool moved = false;
    for (const std::string& line : desk.Log())
        moved = moved || (line.find("MoveWindow(") != std::string::npos && line.ends_with(move));
    EXPECT_TRUE(moved) << "no MoveWindow(box" << move;
    // WM_INITDIALOG said TRUE: the focus goes to OK, the only tab stop.
    EXPECT_EQ(desk.Describe(desk.FocusWindow()), "copy 1 dialog box button 1");
}

// A screen smaller than the box: the differences -3 and -5 halve toward
// zero, to -1 and -2.
TEST_F(About, LargerThanTheScreenHalvesTowardZero)
{
    const int copy = StartAndMoveAway();
    const RECT first = OpenAndMeasure(copy);
    const int w = first.right - first.left, h = first.bottom - first.top;
    desk.DialogButton(IDOK);

    desk.SetScreen(w - 3, h - 5);
    const RECT r = OpenAndMeasure(copy);
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, -2);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

// OK, Enter and Esc all end the box with 1 and give the main window back.
class AboutClose : public About, public testing::WithParamInterface<int> {};

TEST_P(AboutClose, EndsWithOne)
{
    const int copy = StartAndMoveAway();
    OpenAndMeasure(copy);
    ASSERT_FALSE(desk.IsEnabled(desk.MainWindow(copy)));
    desk.ClearLog();

    if (GetParam() == IDOK) {
        desk.DialogButton(IDOK);
    } else {
        desk.DialogKey(static_cast<UINT>(GetParam()));
    }

    EXPECT_EQ(desk.OpenDialog(), nullptr);
    EXPECT_TRUE(desk.IsEnabled(desk.MainWindow(copy)));
    bool returned = false;
    for (const auto& line : desk.Log()) returned |= line == "copy" + std::to_string(copy) + ": DialogBox returns 1";
    EXPECT_TRUE(returned);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutClose, testing::Values(IDOK, VK_RETURN, VK_ESCAPE));

}  // namespace
