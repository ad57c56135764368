#pragma once
// The main window's command elements: three page tabs, the hide and minimise buttons, check
// boxes and push buttons, in the order in which they are hit-tested and reached with Tab.

#include <array>

#include "ui/state/geometry.h"
#include "ui/state/text_ref.h"

namespace tq58n::ui {

enum class ControlKind { Push, CheckBox };  // a push button with a group is a page tab

// What a click on a control does; the parameter picks one of several commands.
enum class ControlAction {
    ButtonPage = 1,
    DpiPage = 2,
    OtherPage = 3,
    HideOrMinimise = 4,  // 0 hide to the tray, 1 minimise
    XyIndependent = 5,
    AngleSnapping = 6,
    BackupRestoreReset = 7,    // 0 backup, 1 restore, 2 reset
    FunctionListOrEditor = 8,  // 0 function list, 1 macro editor
    Osd = 9,                   // the "osd" setting
    DisableAcceleration = 10,  // the "disable_acc" setting
    AutoLift = 11,
    ManualLift = 12,
};

inline constexpr int kAllPages = -1;
inline constexpr int kPageCount = 3;

struct ControlPlace {
    TextRef caption;  // None for the image-only hide and minimise buttons
    TextRef tip;      // shown on hover when the text is not empty
    int page = kAllPages;
    ControlKind kind = ControlKind::Push;
    ControlAction action = ControlAction::ButtonPage;
    int parameter = 0;
    int group = 0;            // controls with the same non-zero group are one set of tabs
    bool deviceFree = false;  // clickable while no mouse is connected
    Rect rect;
};

// Indices into kControls.
namespace control {
inline constexpr int kButtonTab = 0;
inline constexpr int kDpiTab = 1;
inline constexpr int kOtherTab = 2;
inline constexpr int kHide = 3;
inline constexpr int kMinimise = 4;
inline constexpr int kXyIndependent = 5;
inline constexpr int kAngleSnapping = 6;
inline constexpr int kBackup = 7;
inline constexpr int kRestore = 8;
inline constexpr int kReset = 9;
inline constexpr int kFunctionList = 10;
inline constexpr int kOsd = 11;
inline constexpr int kMacroEdit = 12;
inline constexpr int kDisableAcceleration = 13;
inline constexpr int kAutoLift = 14;
inline constexpr int kManualLift = 15;
inline constexpr int kCount = 16;
}  // namespace control

namespace detail {
constexpr TextRef button(int index) {
    return {TextFamily::ButtonStr, index};
}
constexpr TextRef tip(int index) {
    return {TextFamily::ButtonTipStr, index};
}
constexpr TextRef lift(int index) {
    return {TextFamily::AdjustLiftStr, index};
}
inline constexpr int kTabGroup = 1;
}  // namespace detail

// The tool tips are paired by index with the captions; the hide and minimise buttons, the PC
// settings and the program's own windows work without a mouse.
inline constexpr std::array<ControlPlace, control::kCount> kControls{{
    {detail::button(0),
     detail::tip(0),
     kAllPages,
     ControlKind::Push,
     ControlAction::ButtonPage,
     0,
     detail::kTabGroup,
     false,
     {20, 52, 160, 34}},
    {detail::button(1),
     detail::tip(1),
     kAllPages,
     ControlKind::Push,
     ControlAction::DpiPage,
     0,
     detail::kTabGroup,
     false,
     {184, 52, 160, 34}},
    {detail::button(2),
     detail::tip(2),
     kAllPages,
     ControlKind::Push,
     ControlAction::OtherPage,
     0,
     detail::kTabGroup,
     false,
     {348, 52, 160, 34}},
    {{},
     {},
     kAllPages,
     ControlKind::Push,
     ControlAction::HideOrMinimise,
     0,
     0,
     true,
     {862, 8, 30, 26}},
    {{},
     {},
     kAllPages,
     ControlKind::Push,
     ControlAction::HideOrMinimise,
     1,
     0,
     true,
     {828, 8, 30, 26}},
    {detail::button(22),
     detail::tip(22),
     1,
     ControlKind::CheckBox,
     ControlAction::XyIndependent,
     0,
     0,
     false,
     {600, 56, 260, 26}},
    {detail::button(23),
     detail::tip(23),
     2,
     ControlKind::CheckBox,
     ControlAction::AngleSnapping,
     0,
     0,
     false,
     {40, 120, 320, 26}},
    {detail::button(4),
     detail::tip(4),
     2,
     ControlKind::Push,
     ControlAction::BackupRestoreReset,
     0,
     0,
     false,
     {40, 460, 130, 34}},
    {detail::button(5),
     detail::tip(5),
     2,
     ControlKind::Push,
     ControlAction::BackupRestoreReset,
     1,
     0,
     false,
     {182, 460, 130, 34}},
    {detail::button(3),
     detail::tip(3),
     2,
     ControlKind::Push,
     ControlAction::BackupRestoreReset,
     2,
     0,
     false,
     {324, 460, 130, 34}},
    {detail::button(32),
     detail::tip(32),
     0,
     ControlKind::Push,
     ControlAction::FunctionListOrEditor,
     0,
     0,
     true,
     {10, 470, 122, 32}},
    {detail::button(26),
     detail::tip(26),
     2,
     ControlKind::CheckBox,
     ControlAction::Osd,
     0,
     0,
     true,
     {40, 160, 320, 26}},
    {detail::button(33),
     detail::tip(33),
     0,
     ControlKind::Push,
     ControlAction::FunctionListOrEditor,
     1,
     0,
     true,
     {140, 470, 122, 32}},
    {detail::button(34),
     detail::tip(34),
     2,
     ControlKind::CheckBox,
     ControlAction::DisableAcceleration,
     0,
     0,
     true,
     {40, 200, 320, 26}},
    {detail::lift(1),
     {},
     2,
     ControlKind::Push,
     ControlAction::AutoLift,
     0,
     0,
     false,
     {460, 366, 90, 32}},
    {detail::lift(2),
     {},
     2,
     ControlKind::Push,
     ControlAction::ManualLift,
     0,
     0,
     false,
     {560, 366, 90, 32}},
}};

inline const ControlPlace& controlPlace(int index) {
    return kControls[static_cast<std::size_t>(index)];
}

inline bool shownOnPage(const ControlPlace& place, int page) {
    return place.page == kAllPages || place.page == page;
}

}  // namespace tq58n::ui
