// What waits for the main window to be on screen (the splash closing, the icon) runs once, after
// the window's first picture, or after a time limit for a window that never shows.

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "shell/first_exposure.h"

using namespace vrem;

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

TEST(FirstExposure, RunsOnceAfterTheWindowsFirstPicture)
{
    CountingWindow window;
    window.resize(120, 80);
    int runs = 0, paintsBefore = -1;
    ui::whenFirstExposed(&window, [&] {
        ++runs;
        paintsBefore = window.paints;
    });
    QTest::qWait(20);
    EXPECT_EQ(runs, 0); // not before the window shows

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 50 && runs == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(paintsBefore, 1);

    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(FirstExposure, RunsAtTheLatestTimeForAWindowThatNeverShows)
{
    QWidget window;
    int runs = 0;
    ui::whenFirstExposed(&window, [&] { ++runs; }, 60);
    QTest::qWait(20);
    EXPECT_EQ(runs, 0);
    for (int i = 0; i < 50 && runs == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(runs, 1);
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
}
