#pragma once
// What a click, a key or a drop in the main window asks for. The window turns each into the
// session's operation, a dialog or a change of its own; the rules that chose it stay Qt-free.

#include <variant>

#include "config/configuration_sync.h"
#include "functions/button_assignment.h"

namespace tq58n::ui::intent {

// The page tabs. The function list window belongs to the button page: it is hidden on the
// other pages and shown again on the button page when it was open.
enum class FunctionList { Hide, ShowAgain, Keep };
struct SelectPage {
    int page = 0;
    FunctionList functionList = FunctionList::Keep;
    friend bool operator==(const SelectPage&, const SelectPage&) = default;
};
// Also hides the function list window.
struct HideToTray {
    friend bool operator==(const HideToTray&, const HideToTray&) = default;
};
struct Minimise {
    friend bool operator==(const Minimise&, const Minimise&) = default;
};
struct ToggleXyIndependent {
    friend bool operator==(const ToggleXyIndependent&, const ToggleXyIndependent&) = default;
};
struct ToggleAngleSnapping {
    friend bool operator==(const ToggleAngleSnapping&, const ToggleAngleSnapping&) = default;
};
struct Backup {
    friend bool operator==(const Backup&, const Backup&) = default;
};
// Asks first (restoreQuestion).
struct Restore {
    friend bool operator==(const Restore&, const Restore&) = default;
};
// The reset asks first itself.
struct Reset {
    friend bool operator==(const Reset&, const Reset&) = default;
};
struct ShowFunctionList {
    friend bool operator==(const ShowFunctionList&, const ShowFunctionList&) = default;
};
struct OpenMacroEditor {
    friend bool operator==(const OpenMacroEditor&, const OpenMacroEditor&) = default;
};
// Toggles the setting and saves the settings.
struct ToggleOsd {
    friend bool operator==(const ToggleOsd&, const ToggleOsd&) = default;
};
// Toggles the setting, switches acceleration off when it becomes on, saves the settings.
struct ToggleDisableAcceleration {
    friend bool operator==(const ToggleDisableAcceleration&,
                           const ToggleDisableAcceleration&) = default;
};
struct AutoAdjustLift {
    friend bool operator==(const AutoAdjustLift&, const AutoAdjustLift&) = default;
};
struct ManualAdjustLift {
    friend bool operator==(const ManualAdjustLift&, const ManualAdjustLift&) = default;
};

struct SelectProfile {
    int profile = 0;
    friend bool operator==(const SelectProfile&, const SelectProfile&) = default;
};
struct ToggleProfileEnabled {
    int profile = 0;
    friend bool operator==(const ToggleProfileEnabled&, const ToggleProfileEnabled&) = default;
};
// The application switch of a profile whose entry has an application.
struct ToggleApplication {
    int profile = 0;
    friend bool operator==(const ToggleApplication&, const ToggleApplication&) = default;
};
// The application switch of an empty entry: choose an application and name it.
struct ChooseApplication {
    int profile = 0;
    friend bool operator==(const ChooseApplication&, const ChooseApplication&) = default;
};
// The application edit area: choose another application and name it.
struct ReplaceApplication {
    int profile = 0;
    friend bool operator==(const ReplaceApplication&, const ReplaceApplication&) = default;
};
struct OpenButtonSettings {
    int profile = 0;
    int button = 0;
    friend bool operator==(const OpenButtonSettings&, const OpenButtonSettings&) = default;
};
struct SelectDpiLevel {
    int level = 0;
    friend bool operator==(const SelectDpiLevel&, const SelectDpiLevel&) = default;
};
struct ToggleDpiLevel {  // the level's mark in the DPI level mask
    int level = 0;
    friend bool operator==(const ToggleDpiLevel&, const ToggleDpiLevel&) = default;
};
struct DragDpi {
    int level = 0;
    config::Axis axis = config::Axis::X;
    int step = 1;
    friend bool operator==(const DragDpi&, const DragDpi&) = default;
};
struct DragReportRate {
    int position = 0;  // 7 − report interval
    friend bool operator==(const DragReportRate&, const DragReportRate&) = default;
};
struct DragLift {
    int distance = 0;
    friend bool operator==(const DragLift&, const DragLift&) = default;
};
// A function list or macro list item dropped on a button of the current profile.
struct AssignDropped {
    int profile = 0;
    int button = 0;
    functions::ButtonAssignment assignment;
    friend bool operator==(const AssignDropped&, const AssignDropped&) = default;
};

}  // namespace tq58n::ui::intent

namespace tq58n::ui {

using Intent =
    std::variant<intent::SelectPage, intent::HideToTray, intent::Minimise,
                 intent::ToggleXyIndependent, intent::ToggleAngleSnapping, intent::Backup,
                 intent::Restore, intent::Reset, intent::ShowFunctionList, intent::OpenMacroEditor,
                 intent::ToggleOsd, intent::ToggleDisableAcceleration, intent::AutoAdjustLift,
                 intent::ManualAdjustLift, intent::SelectProfile, intent::ToggleProfileEnabled,
                 intent::ToggleApplication, intent::ChooseApplication, intent::ReplaceApplication,
                 intent::OpenButtonSettings, intent::SelectDpiLevel, intent::ToggleDpiLevel,
                 intent::DragDpi, intent::DragReportRate, intent::DragLift, intent::AssignDropped>;

}  // namespace tq58n::ui
