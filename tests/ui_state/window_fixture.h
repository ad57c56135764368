#pragma once
// A connected mouse with five profiles and four DPI levels on the first profile, as the main
// window's tests start from, and helpers to point at the drawn elements.

#include <gtest/gtest.h>

#include "texts/text_tables.h"
#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/state/element_rules.h"
#include "ui/state/main_window_state.h"

namespace tq58n::ui {

inline config::ConfigurationModel connectedModel() {
    config::ConfigurationModel model;
    model.profileCount = 5;
    model.dpiLevelCount = 4;
    model.currentProfile = 0;
    model.currentDpiLevel = 1;
    model.dpiLevelMask = 0b0101;
    model.soleLeftClickButton = 0;
    model.reportInterval = 1;  // 500 Hz
    for (int p = 0; p < 5; ++p) {
        model.profiles[static_cast<std::size_t>(p)].name = "Profile " + std::to_string(p + 1);
    }
    return model;
}

// Any point inside the element (for a hot spot: its spot on the mouse drawing).
inline Point centreOf(Element element) {
    const Rect r = boundsOf(element);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

inline Element controlElement(int index) {
    return {ElementKind::Control, index};
}

class MainWindowTest : public ::testing::Test {
protected:
    WindowFacts facts() const {
        WindowFacts f{model, revision, std::nullopt};
        if (connected) f.mouse = identity;
        f.busy = busy;
        f.osd = osd;
        f.textDialogVisible = textDialogVisible;
        return f;
    }
    // Press and release at the same point.
    WindowResponse click(Point point) {
        state.buttonPressed(point, facts());
        return state.buttonReleased(point, facts());
    }
    WindowResponse click(Element element) { return click(centreOf(element)); }
    void goToPage(int page) {
        ASSERT_TRUE(click(controlElement(page)).intent.has_value());
        ASSERT_EQ(state.page(), page);
    }

    texts::TextTables texts;
    config::ConfigurationModel model = connectedModel();
    device::MouseIdentity identity{26, 2, 200};
    std::uint64_t revision = 1;
    bool connected = true;
    bool busy = false;
    bool osd = true;
    bool textDialogVisible = false;
    MainWindowState state{texts};
};

}  // namespace tq58n::ui
