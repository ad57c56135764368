#pragma once
// What assistive technology is told about each drawn element of the main window.

#include <string>

#include "texts/text_tables.h"
#include "ui/state/element.h"
#include "ui/state/window_facts.h"

namespace tq58n::ui {

enum class AccessibleRole { PageTab, PushButton, CheckBox, RadioButton, Slider };

struct AccessibleInfo {
    AccessibleRole role = AccessibleRole::PushButton;
    std::string name;
    std::string value;        // a slider's value, a hot spot's function, an application's name
    std::string description;  // the tool tip
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
};

AccessibleInfo accessibleInfo(Element element, int page, const WindowFacts& facts,
                              const texts::TextTables& texts);

}  // namespace tq58n::ui
