#pragma once
// The button settings dialog for assistive technology: each drawn part of the shown page (page
// tabs, function cells, keys, macro modes, sliders, buttons) is an accessible child with its
// role, name and state, and can be pressed.

#include <QAccessible>

namespace tq58n::ui {

// The dialog's interface, or null for other objects; the main window's factory asks here.
QAccessibleInterface* buttonDialogAccessibleFactory(const QString& className, QObject* object);

}  // namespace tq58n::ui
