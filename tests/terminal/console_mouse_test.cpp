#include "terminal/detail/console_device.h"

#include <gtest/gtest.h>

namespace {

using terminal::detail::driveMouse;
using terminal::detail::MouseDriver;
using terminal::detail::MouseReport;
namespace mouse = terminal::mouse;
using Action = MouseReport::Action;

MouseDriver installedDriver(int mask) {
    MouseDriver driver;
    terminal::detail::resetMouseDriver(driver, true);
    driver.eventMask = mask;
    return driver;
}

TEST(MouseDriver, ReportsBecomeConditionsOfTheEventRecorder) {
    struct Row {
        MouseReport report;
        int conditions;
    };
    // With the pointer on cell 12, 40 and no button held.
    const Row rows[] = {
        {   {Action::Motion, 0, 3, 4},          mouse::Moved},
        {{Action::Release, 0, 12, 40},   mouse::LeftReleased},
        {{Action::Release, 2, 12, 40},  mouse::RightReleased},
        {{Action::Release, 1, 12, 40}, mouse::MiddleReleased},
        {{Action::Release, 0, 13, 40},   mouse::LeftReleased}, // the move is recorded first
        {  {Action::Press, 0, 12, 40},                     0}, // presses are not asked for
        {  {Action::Press, 0, 13, 40},          mouse::Moved},
        {  {Action::Wheel, 0, 12, 40},                     0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.conditions);
        MouseDriver driver = installedDriver(0x55);
        driveMouse(driver, {Action::Motion, 0, 12, 40});
        driver.recorded = {};
        driveMouse(driver, row.report);
        EXPECT_EQ(driver.recorded.conditionMask, row.conditions);
        if (row.conditions != 0) {
            EXPECT_EQ(driver.recorded.x, row.report.col * 8);
            EXPECT_EQ(driver.recorded.y, row.report.row * 8);
        }
    }
}

TEST(MouseDriver, MaskAndMissingDriverRecordNothing) {
    MouseDriver masked = installedDriver(0);
    driveMouse(masked, {Action::Release, 0, 1, 1});
    EXPECT_EQ(masked.recorded.conditionMask, 0);
    MouseDriver absent;
    absent.eventMask = 0x55;
    driveMouse(absent, {Action::Release, 0, 1, 1});
    EXPECT_EQ(absent.recorded.conditionMask, 0);
    EXPECT_EQ(absent.mickeysX, 0);
}

// The terminal reports where its pointer is, not how far the mouse went: the first report
// after a reset only places the pointer.
TEST(MouseDriver, FirstReportAfterResetIsNoMovement) {
    MouseDriver driver = installedDriver(0x55);
    driver.speedX = driver.speedY = 48;
    driveMouse(driver, {Action::Motion, 0, 2, 70});
    EXPECT_EQ(driver.mickeysX, 0);
    EXPECT_EQ(driver.mickeysY, 0);
    EXPECT_EQ(driver.x, 70 * 8);
    driveMouse(driver, {Action::Motion, 0, 2, 69});
    EXPECT_EQ(driver.mickeysX, -48);
}

TEST(MouseDriver, MickeysFollowTheSpeedSoOneCellPassesTheArrowThreshold) {
    MouseDriver driver = installedDriver(0x55);
    driver.speedX = driver.speedY = 48; // what the program installs
    driveMouse(driver, {Action::Motion, 0, 12, 40});
    driver.mickeysX = driver.mickeysY = 0;
    driveMouse(driver, {Action::Motion, 0, 12, 41});
    EXPECT_EQ(driver.mickeysX, 48);
    EXPECT_GT(driver.mickeysX, 30);
    driveMouse(driver, {Action::Motion, 0, 11, 39});
    EXPECT_EQ(driver.mickeysX, 48 - 96);
    EXPECT_EQ(driver.mickeysY, -48);

    MouseDriver slow = installedDriver(0x55); // reset speed 8 across, 16 down
    driveMouse(slow, {Action::Motion, 0, 12, 40});
    slow.mickeysX = slow.mickeysY = 0;
    driveMouse(slow, {Action::Motion, 0, 13, 41});
    EXPECT_EQ(slow.mickeysX, 8);
    EXPECT_EQ(slow.mickeysY, 16);
}

// The limits hold the pointer; the mickeys count the mouse's movement wherever it is, so
// movement outside a confined list still makes arrow keys.
TEST(MouseDriver, PointerStaysWithinItsLimitsButEveryMoveCounts) {
    MouseDriver driver = installedDriver(0x55);
    driver.minX = 80;
    driver.maxX = 160;
    driveMouse(driver, {Action::Motion, 0, 12, 40});
    driveMouse(driver, {Action::Motion, 0, 12, 79});
    EXPECT_EQ(driver.x, 160);
    driveMouse(driver, {Action::Motion, 0, 12, 0});
    EXPECT_EQ(driver.x, 80);
    EXPECT_EQ(driver.mickeysX, terminal::detail::mickeysFor(79 * 8 - 320 - 79 * 8, 8));

    // Beyond the right limit the pointer stays put, but each move is a movement.
    driveMouse(driver, {Action::Motion, 0, 12, 60});
    driver.mickeysX = 0;
    driver.recorded = {};
    driveMouse(driver, {Action::Motion, 0, 12, 61});
    EXPECT_EQ(driver.x, 160);
    EXPECT_EQ(driver.mickeysX, 8);
    EXPECT_EQ(driver.recorded.conditionMask, mouse::Moved);
}

} // namespace
