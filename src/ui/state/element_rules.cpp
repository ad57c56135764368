/*
 * Decides, for each kind of drawn element in the main window, whether it takes clicks now, where
 * it lies, in which order hit-testing visits it and which intent activating it gives. hitTest
 * walks hitTestOrder and returns the first element that contains the point and passes isClickable.
 * intentOf repeats the isClickable check before mapping the element to an intent. Controls follow
 * controlClickable alone, while every other kind is also stopped by dragging and by the
 * window-wide areasClickable. All rules read the WindowFacts passed in and keep no state of their
 * own.
 */
#include "ui/state/element_rules.h"

#include "ui/state/areas.h"
#include "ui/state/controls.h"

namespace tq58n::ui {
namespace {

// A row must exist both in the model and among the drawn rows, so the smaller of profileCount and
// kProfileRows bounds it.
bool validRow(int row, const WindowFacts& facts) {
    return row >= 0 && row < facts.model.profileCount && row < kProfileRows;
}

// DPI levels have the same double bound: the model's count and the drawn levels.
bool validLevel(int level, const WindowFacts& facts) {
    return level >= 0 && level < facts.model.dpiLevelCount && level < kDpiLevels;
}

bool controlClickable(int index, int page, const WindowFacts& facts) {
    if (index < 0 || index >= control::kCount) return false;
    const ControlPlace& place = controlPlace(index);
    if (!shownOnPage(place, page)) return false;
    // A grouped control ignores clicks while controlState reports it on, so choosing the option
    // already shown does nothing.
    if (place.group != 0 && controlState(index, page, facts)) return false;
    if (!facts.connected() && !place.deviceFree) return false;
    if (index == control::kAngleSnapping && !facts.hasAngleSnapping()) return false;
    return true;
}

bool areaClickable(Element element, int page, const WindowFacts& facts) {
    const int i = element.index;
    switch (element.kind) {
        case ElementKind::HotSpot:
            // A hot spot needs a current profile and must not be the profile's sole left-click
            // button, the same rule dropStateAt applies to drops.
            return page == kButtonPage && i >= 0 && i < kHotSpotCount &&
                   facts.model.current() != nullptr &&
                   kHotSpots[static_cast<std::size_t>(i)].button != facts.model.soleLeftClickButton;
        case ElementKind::ApplicationSwitch:
        case ElementKind::ApplicationEdit:
            return page == kButtonPage && validRow(i, facts) && hasApplicationAreas(i);
        case ElementKind::EnableBox:
            return page == kButtonPage && validRow(i, facts);
        case ElementKind::ProfileRow:
            // The current profile's row is already selected, so it takes no click.
            return page == kButtonPage && validRow(i, facts) && i != facts.model.currentProfile;
        case ElementKind::LevelEnable:
        case ElementKind::LevelSelect:
            return page == kDpiPage && validLevel(i, facts);
        // Sliders appear only on their own page; DPI sliders also need their level to exist on
        // this mouse.
        case ElementKind::Slider: {
            if (i < 0 || i >= kSliderCount) return false;
            const SliderPlace& place = sliderPlace(i);
            if (place.page != page) return false;
            const bool dpi = place.kind == SliderKind::DpiX || place.kind == SliderKind::DpiY;
            return !dpi || validLevel(place.level, facts);
        }
        // Controls are settled by controlClickable before isClickable reaches this function, so
        // here they fall through to false.
        case ElementKind::None:
        case ElementKind::Control:
            break;
    }
    return false;
}

// Only the button page can keep the function list; it is reopened there only if it was open when
// that page was left.
intent::FunctionList functionListOn(int page, bool functionListOpen) {
    if (page != kButtonPage) return intent::FunctionList::Hide;
    return functionListOpen ? intent::FunctionList::ShowAgain : intent::FunctionList::Keep;
}

// The control's table action picks the intent; parameter chooses between actions that share one
// ControlAction, e.g. 0 hides to tray and any other value minimises.
std::optional<Intent> controlIntent(int index, bool functionListOpen) {
    const ControlPlace& place = controlPlace(index);
    switch (place.action) {
        case ControlAction::ButtonPage:
            return intent::SelectPage{kButtonPage, functionListOn(kButtonPage, functionListOpen)};
        case ControlAction::DpiPage:
            return intent::SelectPage{kDpiPage, intent::FunctionList::Hide};
        case ControlAction::OtherPage:
            return intent::SelectPage{kOtherPage, intent::FunctionList::Hide};
        case ControlAction::HideOrMinimise:
            if (place.parameter == 0) return intent::HideToTray{};
            return intent::Minimise{};
        case ControlAction::XyIndependent:
            return intent::ToggleXyIndependent{};
        case ControlAction::AngleSnapping:
            return intent::ToggleAngleSnapping{};
        case ControlAction::BackupRestoreReset:
            if (place.parameter == 0) return intent::Backup{};
            if (place.parameter == 1) return intent::Restore{};
            // Any parameter other than 0 or 1 means reset.
            return intent::Reset{};
        case ControlAction::FunctionListOrEditor:
            if (place.parameter == 0) return intent::ShowFunctionList{};
            return intent::OpenMacroEditor{};
        case ControlAction::Osd:
            return intent::ToggleOsd{};
        case ControlAction::DisableAcceleration:
            return intent::ToggleDisableAcceleration{};
        case ControlAction::AutoLift:
            return intent::AutoAdjustLift{};
        case ControlAction::ManualLift:
            return intent::ManualAdjustLift{};
    }
    return std::nullopt;
}

}  // namespace

// Tabs are on when they name the current page, check boxes read the model or the window facts, and
// every other control reads as off.
bool controlState(int control, int page, const WindowFacts& facts) {
    switch (control) {
        case control::kButtonTab:
            return page == kButtonPage;
        case control::kDpiTab:
            return page == kDpiPage;
        case control::kOtherTab:
            return page == kOtherPage;
        case control::kXyIndependent:
            return facts.model.xyIndependent;
        case control::kAngleSnapping:
            return facts.model.angleSnapping;
        case control::kOsd:
            return facts.osd;
        case control::kDisableAcceleration:
            return facts.disableAcceleration;
        default:
            return false;
    }
}

bool isClickable(Element element, int page, const WindowFacts& facts, bool dragging) {
    if (element.kind == ElementKind::Control) return controlClickable(element.index, page, facts);
    // Every non-control element stops here while an item is dragged or areas are blocked, before
    // any per-kind check.
    if (dragging || !facts.areasClickable()) return false;
    return areaClickable(element, page, facts);
}

// hitTest takes the first match, so where bounds overlap, the kind listed earlier here wins.
std::vector<Element> hitTestOrder(int page) {
    std::vector<Element> order;
    for (int c = 0; c < control::kCount; ++c) {
        if (shownOnPage(controlPlace(c), page)) order.push_back({ElementKind::Control, c});
    }
    auto rows = [&](ElementKind kind) {
        // All drawn rows are listed even beyond profileCount; areaClickable rejects the ones the
        // model lacks.
        for (int row = 0; row < kProfileRows; ++row) order.push_back({kind, row});
    };
    auto levels = [&](ElementKind kind) {
        for (int level = 0; level < kDpiLevels; ++level) order.push_back({kind, level});
    };
    if (page == kButtonPage) {
        for (int h = 0; h < kHotSpotCount; ++h) order.push_back({ElementKind::HotSpot, h});
        rows(ElementKind::ApplicationSwitch);
        rows(ElementKind::EnableBox);
        rows(ElementKind::ApplicationEdit);
    }
    if (page == kDpiPage) {
        levels(ElementKind::LevelEnable);
        levels(ElementKind::LevelSelect);
    }
    // Profile rows come after the row's switches, boxes and edit areas, so any of those that
    // overlaps a row is hit before the row.
    if (page == kButtonPage) rows(ElementKind::ProfileRow);
    for (int s = 0; s < kSliderCount; ++s) {
        if (sliderPlace(s).page == page) order.push_back({ElementKind::Slider, s});
    }
    return order;
}

// Indexes the tables without checks, so the index must be valid for its kind; None gives an empty
// rectangle.
Rect boundsOf(Element element) {
    const int i = element.index;
    switch (element.kind) {
        case ElementKind::Control:
            return controlPlace(i).rect;
        case ElementKind::HotSpot:
            return kHotSpots[static_cast<std::size_t>(i)].spot;
        case ElementKind::ApplicationSwitch:
            return applicationSwitchRect(i);
        case ElementKind::EnableBox:
            return enableBoxRect(i);
        case ElementKind::ApplicationEdit:
            return applicationEditRect(i);
        case ElementKind::LevelEnable:
            return levelEnableRect(i);
        case ElementKind::LevelSelect:
            return levelSelectRect(i);
        case ElementKind::ProfileRow:
            return profileRowRect(i);
        case ElementKind::Slider:
            return sliderPlace(i).track;
        case ElementKind::None:
            break;
    }
    return {};
}

bool containsPoint(Element element, Point point) {
    // Hot spots answer through HotSpot::contains rather than through their spot rectangle.
    if (element.kind == ElementKind::HotSpot) {
        return kHotSpots[static_cast<std::size_t>(element.index)].contains(point);
    }
    return element && boundsOf(element).contains(point);
}

Element hitTest(Point point, int page, const WindowFacts& facts, bool dragging) {
    for (const Element& element : hitTestOrder(page)) {
        // A non-clickable element under the point is skipped, so an element later in the order at
        // the same point can still be hit.
        if (containsPoint(element, point) && isClickable(element, page, facts, dragging)) {
            return element;
        }
    }
    return {};
}

std::optional<Intent> intentOf(Element element, int page, const WindowFacts& facts,
                               bool functionListOpen) {
    // Checked again here with dragging false, so an element that stopped being clickable after it
    // was hit gives nothing.
    if (!isClickable(element, page, facts)) return std::nullopt;
    const int i = element.index;
    switch (element.kind) {
        case ElementKind::Control:
            return controlIntent(i, functionListOpen);
        case ElementKind::HotSpot:
            return intent::OpenButtonSettings{facts.model.currentProfile,
                                              kHotSpots[static_cast<std::size_t>(i)].button};
        case ElementKind::ApplicationSwitch: {
            const auto& application = facts.model.profiles[static_cast<std::size_t>(i)].application;
            // An entry without an application path asks to choose one; with a path, the switch
            // toggles it.
            if (application.path.empty()) return intent::ChooseApplication{i};
            return intent::ToggleApplication{i};
        }
        case ElementKind::EnableBox:
            return intent::ToggleProfileEnabled{i};
        case ElementKind::ApplicationEdit:
            return intent::ReplaceApplication{i};
        case ElementKind::LevelEnable:
            return intent::ToggleDpiLevel{i};
        case ElementKind::LevelSelect:
            return intent::SelectDpiLevel{i};
        case ElementKind::ProfileRow:
            return intent::SelectProfile{i};
        // Sliders give no activation intent; they act through dragging.
        case ElementKind::Slider:
        case ElementKind::None:
            break;
    }
    return std::nullopt;
}

}  // namespace tq58n::ui
