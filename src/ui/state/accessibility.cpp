/*
 * Builds what assistive technology is told about each drawn element of the main window.
 * accessibleInfo() first sets enabled from isClickable(). It then fills in role, name, value and
 * checked state by element kind, using the model in WindowFacts and the text tables. Controls and
 * sliders take their layout facts from controlPlace() and sliderPlace(). Some kinds override
 * enabled, so that a selected item is not reported as disabled.
 */
#include "ui/state/accessibility.h"

#include "functions/button_names.h"
#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/state/element_rules.h"
#include "ui/state/slider_values.h"

namespace tq58n::ui {
namespace {

constexpr int kHideCaption = 11;  // "Hide"
// The minimise button has no text of its own in the text tables.
constexpr const char* kMinimiseName = "Minimise";

std::string levelName(int level, const texts::TextTables& texts) {
    // Levels are counted from zero but named from one: level 0 becomes buttonStr[1] followed by "
    // 1".
    return texts.buttonStr[1] + " " + std::to_string(level + 1);
}

const config::Profile& profileOf(int row, const WindowFacts& facts) {
    // row indexes the model's profiles directly, so it must be a valid profile index.
    return facts.model.profiles[static_cast<std::size_t>(row)];
}

void describeControl(AccessibleInfo& info, int index, int page, const WindowFacts& facts,
                     const texts::TextTables& texts) {
    const ControlPlace& place = controlPlace(index);
    info.name = textOf(texts, place.caption);
    if (index == control::kHide) info.name = texts.buttonStr[kHideCaption];
    if (index == control::kMinimise) info.name = kMinimiseName;
    info.description = textOf(texts, place.tip);
    // A control with a group is reported as a page tab; only CheckBox controls become check boxes,
    // and the rest stay push buttons.
    if (place.group != 0) {
        info.role = AccessibleRole::PageTab;
    } else if (place.kind == ControlKind::CheckBox) {
        info.role = AccessibleRole::CheckBox;
    }
    info.checkable = place.group != 0 || place.kind == ControlKind::CheckBox;
    info.checked = info.checkable && controlState(index, page, facts);
    // The selected tab takes no click, but it is not disabled either.
    if (place.group != 0 && info.checked) info.enabled = facts.connected();
}

void describeSlider(AccessibleInfo& info, int index, const WindowFacts& facts,
                    const texts::TextTables& texts) {
    const SliderPlace& place = sliderPlace(index);
    info.role = AccessibleRole::Slider;
    if (place.kind == SliderKind::DpiX) info.name = levelName(place.level, texts) + " X";
    if (place.kind == SliderKind::DpiY) info.name = levelName(place.level, texts) + " Y";
    // DPI sliders are named by level and axis; every other slider takes its caption from
    // sliderCaption().
    if (info.name.empty()) info.name = sliderCaption(place, texts);
    info.value = sliderValueText(place, sliderValue(place, facts.model));
}

}  // namespace

AccessibleInfo accessibleInfo(Element element, int page, const WindowFacts& facts,
                              const texts::TextTables& texts) {
    AccessibleInfo info;
    info.enabled = isClickable(element, page, facts);
    const int i = element.index;
    switch (element.kind) {
        case ElementKind::Control:
            describeControl(info, i, page, facts, texts);
            break;
        case ElementKind::HotSpot: {
            const int button = kHotSpots[static_cast<std::size_t>(i)].button;
            info.name = functions::buttonName(texts, button);
            if (const config::Profile* profile = facts.model.current()) {
                // The hot spot's value is the current profile's text for that button. With no
                // current profile the value stays empty.
                info.value = profile->buttons[static_cast<std::size_t>(button)].text;
            }
            break;
        }
        case ElementKind::ProfileRow:
            info.role = AccessibleRole::RadioButton;
            info.name = profileOf(i, facts).name;
            info.checkable = true;
            info.checked = facts.model.currentProfile == i;
            // The current profile's row stays enabled even when it cannot be clicked.
            info.enabled = info.enabled || info.checked;
            break;
        case ElementKind::EnableBox:
            info.role = AccessibleRole::CheckBox;
            info.name = profileOf(i, facts).name;
            info.checkable = true;
            // The box is ticked when the profile is not disabled.
            info.checked = !profileOf(i, facts).disabled;
            break;
        case ElementKind::ApplicationSwitch:
        case ElementKind::ApplicationEdit: {
            const config::ProfileApplication& application = profileOf(i, facts).application;
            // Both application elements share the profile's name with the launch text as their
            // name, and the application's name as their value; only the switch is checkable.
            info.name = profileOf(i, facts).name + ": " + texts.launchStr;
            info.value = application.name;
            if (element.kind == ElementKind::ApplicationSwitch) {
                info.role = AccessibleRole::CheckBox;
                info.checkable = true;
                info.checked = application.enabled;
            }
            break;
        }
        case ElementKind::LevelSelect:
            info.role = AccessibleRole::RadioButton;
            info.name = levelName(i, texts);
            info.checkable = true;
            info.checked = facts.model.currentDpiLevel == i;
            break;
        case ElementKind::LevelEnable:
            info.role = AccessibleRole::CheckBox;
            info.name = levelName(i, texts);
            info.checkable = true;
            // Bit i of the mask is level i's enable flag; with mask 0b101, levels 0 and 2 are
            // ticked and level 1 is not.
            info.checked = ((facts.model.dpiLevelMask >> i) & 1) != 0;
            break;
        case ElementKind::Slider:
            describeSlider(info, i, facts, texts);
            break;
        case ElementKind::None:
            info.enabled = false;
            break;
    }
    return info;
}

}  // namespace tq58n::ui
