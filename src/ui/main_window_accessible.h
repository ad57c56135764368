#pragma once
// The main window for assistive technology: each drawn element of the page (tabs, buttons,
// check boxes, profile rows, hot spots, level boxes, sliders) is an accessible child with the
// role, name, value and state that the Qt-free rules give it, and can be pressed.

#include <QAccessible>

namespace tq58n::ui {

// Installed once by the application (QAccessible::installFactory).
QAccessibleInterface* mainWindowAccessibleFactory(const QString& className, QObject* object);

}  // namespace tq58n::ui
