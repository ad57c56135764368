// The main window between start and quit: hidden start, first show, Esc and close, the tray's
// commands.

#include <gtest/gtest.h>

#include "ui/state/window_lifecycle.h"

namespace tq58n::ui {
namespace {

// Only the first windowShown brings the window to the front; later calls need no action.
TEST(Lifecycle, ANormalStartShowsTheWindowAndBringsItToTheFrontOnce) {
    app::QuitFlag quit;
    WindowLifecycle window(false, quit);
    EXPECT_TRUE(window.showAtStart());
    EXPECT_EQ(window.windowShown(), WindowAction::BringToFront);
    EXPECT_EQ(window.windowShown(), WindowAction::None);
}

// Choosing Settings from the tray shows the window and uses up the first-show action, so the
// following windowShown gives None and the start no longer counts as hidden.
TEST(Lifecycle, AHiddenStartShowsOnlyTheTrayUntilSettingsIsChosen) {
    app::QuitFlag quit;
    WindowLifecycle window(true, quit);
    EXPECT_FALSE(window.showAtStart());
    EXPECT_EQ(window.trayCommand(TrayCommand::Settings), WindowAction::BringToFront);
    EXPECT_EQ(window.windowShown(), WindowAction::None);
    EXPECT_FALSE(window.hiddenStart());
}

// Before quitting, Esc hides to the tray and OK does nothing. The tray's Quit sets the shared flag
// and closes the window, and a second Quit has nothing left to do. From then on, both Esc and OK
// end the main loop.
TEST(Lifecycle, EscAndCloseHideToTheTrayUntilQuittingHasBegun) {
    app::QuitFlag quit;
    WindowLifecycle window(false, quit);
    EXPECT_EQ(window.cancelRequested(), WindowAction::HideToTray);
    EXPECT_EQ(window.okRequested(), WindowAction::None);
    EXPECT_EQ(window.trayCommand(TrayCommand::Settings), WindowAction::BringToFront);
    EXPECT_EQ(window.trayCommand(TrayCommand::Quit), WindowAction::CloseAndEnd);
    EXPECT_TRUE(quit.isSet());
    EXPECT_EQ(window.trayCommand(TrayCommand::Quit), WindowAction::None);
    EXPECT_EQ(window.cancelRequested(), WindowAction::EndMainLoop);
    EXPECT_EQ(window.okRequested(), WindowAction::EndMainLoop);
}

// Only the shared flag decides: setting it directly, without any tray command, already turns Esc
// into ending the main loop.
TEST(Lifecycle, AQuitRequestFromAnotherInstanceEndsTheLoopOnClose) {
    app::QuitFlag quit;
    WindowLifecycle window(false, quit);
    quit.set();
    EXPECT_EQ(window.cancelRequested(), WindowAction::EndMainLoop);
}

}  // namespace
}  // namespace tq58n::ui
