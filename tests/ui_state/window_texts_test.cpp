// Texts of the main window and the tray menu, with the built-in texts and with language texts.

#include "ui/state/window_texts.h"

#include <gtest/gtest.h>

#include "ui/state/slider_values.h"
#include "ui/state/tray_menu.h"

namespace tq58n::ui {
namespace {

// With no firmware only the software part appears; firmware 24 and 26 show 1.0 and 25 shows 1.1.
TEST(WindowTexts, TheVersionLineShowsTheFirmwareOnlyWithAMouse) {
    const texts::TextTables texts;
    const struct {
        std::optional<int> firmware;
        const char* expected;
    } cases[] = {
        {std::nullopt, "Software version:1.1a"},
        {24, "Software version:1.1a , Firmware version:1.0"},
        {25, "Software version:1.1a , Firmware version:1.1"},
        {26, "Software version:1.1a , Firmware version:1.0"},
    };
    // versionLine takes the optional firmware directly, so nullopt is the no-mouse case.
    for (const auto& c : cases) EXPECT_EQ(versionLine(texts, c.firmware), c.expected);
}

// Only the fields assigned here change; menuStr[1] stays built-in, so the second menu item still
// reads Quit.
TEST(WindowTexts, LanguageTextsReplaceTheBuiltInOnes) {
    texts::TextTables texts;
    texts.versionStr = "ソフトウェア";
    texts.firmwareStr = "ファームウェア";
    texts.menuStr[0] = "設定";
    EXPECT_EQ(versionLine(texts, 25), "ソフトウェア:1.1a , ファームウェア:1.1");
    // Each tray menu entry pairs its text with a command, and the command keeps its slot whatever
    // the language.
    const auto menu = trayMenu(texts);
    EXPECT_EQ(menu[0].text, "設定");
    EXPECT_EQ(menu[0].command, TrayCommand::Settings);
    EXPECT_EQ(menu[1].text, "Quit");
    EXPECT_EQ(menu[1].command, TrayCommand::Quit);
}

// A default-constructed TextTables yields the built-in English messages, the restore question's
// caption and text, and the first tray entry.
TEST(WindowTexts, MessagesAndQuestions) {
    const texts::TextTables texts;
    EXPECT_EQ(noDeviceText(texts), "No device !!");
    const Question restore = restoreQuestion(texts);
    EXPECT_EQ(restore.caption, "Restore");
    EXPECT_EQ(restore.text, "Current setting will be overwritten !! continue?");
    EXPECT_EQ(trayMenu(texts)[0].text, "Settings");
}

// Place 8 turns an index into a rate, 0 giving 125Hz and 7 giving 1000Hz, while place 9 shows its
// value unchanged.
TEST(WindowTexts, SlidersShowDpiRatesAndDistances) {
    const texts::TextTables texts;
    EXPECT_EQ(sliderValueText(sliderPlace(0), 32), "1600");
    EXPECT_EQ(sliderValueText(sliderPlace(8), 7), "1000Hz");
    EXPECT_EQ(sliderValueText(sliderPlace(8), 0), "125Hz");
    EXPECT_EQ(sliderValueText(sliderPlace(9), 3), "3");
    EXPECT_EQ(sliderCaption(sliderPlace(8), texts), "Report rate");
    EXPECT_EQ(sliderCaption(sliderPlace(9), texts), "Adjust lift");
    // The built-in button tips hold the same Hz unit at index 24.
    EXPECT_EQ(texts.buttonTipStr[24], "Hz");
}

}  // namespace
}  // namespace tq58n::ui
