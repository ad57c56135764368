/*
 * Exposes the main window's drawn elements to assistive technology through Qt's accessibility
 * framework. The factory wraps a MainWindow in MainWindowAccessible. Its children are the elements
 * of the current page's focus order that present() finds on the window. Each child is an
 * ElementAccessible, created on first request and registered with Qt under a key made from its
 * kind and index. An ElementAccessible keeps only a guarded pointer to the window and its element,
 * and asks the window's state, facts and texts afresh on each query, so its name, value and state
 * follow the window as it changes. Actions move the focus to the element and, for press, activate
 * it through the window.
 */
#include "ui/main_window_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "ui/button_dialog_accessible.h"
#include "ui/main_window.h"
#include "ui/state/accessibility.h"
#include "ui/state/areas.h"
#include "ui/state/controls.h"
#include "ui/state/element_rules.h"
#include "ui/state/focus_order.h"
#include "ui/state/slider_values.h"

namespace tq58n::ui {
namespace {

// Whether the element is on the window at all: controls always; the rest only for a connected
// mouse and the profiles and levels it has.
bool present(Element element, const WindowFacts& facts) {
    if (element.kind == ElementKind::Control) return true;
    if (!facts.connected()) return false;
    const int i = element.index;
    switch (element.kind) {
        case ElementKind::ProfileRow:
        case ElementKind::EnableBox:
            return i < facts.model.profileCount;
        case ElementKind::ApplicationSwitch:
        case ElementKind::ApplicationEdit:
            // Application areas need both a profile the mouse has and a row that
            // hasApplicationAreas allows.
            return i < facts.model.profileCount && hasApplicationAreas(i);
        case ElementKind::LevelSelect:
        case ElementKind::LevelEnable:
            return i < facts.model.dpiLevelCount;
        case ElementKind::Slider: {
            // Sliders other than DPI X and Y are kept whatever the level count. A DPI slider needs
            // its level to exist: with 3 levels, a slider placed at level 3 is left out.
            const SliderPlace& place = sliderPlace(i);
            const bool dpi = place.kind == SliderKind::DpiX || place.kind == SliderKind::DpiY;
            return !dpi || place.level < facts.model.dpiLevelCount;
        }
        case ElementKind::HotSpot:
            // Hot spots show the current profile's button functions, so they need a current
            // profile.
            return facts.model.current() != nullptr;
        case ElementKind::Control:
        case ElementKind::None:
            break;
    }
    // Control returns true on the first line, so only None reaches this point.
    return false;
}

// A child's index is its position in this filtered focus order. It shifts when profiles or levels
// appear or go, which is why callers rebuild the list on every query instead of keeping indices.
std::vector<Element> presentElements(const MainWindow& window) {
    const WindowFacts facts = window.facts();
    std::vector<Element> elements;
    for (const Element& element : focusOrder(window.state().page())) {
        if (present(element, facts)) elements.push_back(element);
    }
    return elements;
}

QAccessible::Role roleOf(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::PageTab:
            return QAccessible::PageTab;
        case AccessibleRole::PushButton:
            return QAccessible::Button;
        case AccessibleRole::CheckBox:
            return QAccessible::CheckBox;
        case AccessibleRole::RadioButton:
            return QAccessible::RadioButton;
        case AccessibleRole::Slider:
            return QAccessible::Slider;
    }
    // A value outside the switch falls back to Button.
    return QAccessible::Button;
}

// A leaf accessible object for one element of the page, with no QObject and no children. Every
// answer comes from accessibleInfo for the window's current page and facts.
class ElementAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ElementAccessible(MainWindow* window, Element element) : window_(window), element_(element) {}

    // Becomes invalid once the window is destroyed, because the QPointer then reads null.
    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        // The parent is whatever interface Qt holds for the window, which the factory below makes
        // a MainWindowAccessible.
        return QAccessible::queryAccessibleInterface(window_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        // Each call rebuilds the info, so the text reflects the moment of the query. Other text
        // kinds are empty.
        const AccessibleInfo i = info();
        switch (t) {
            case QAccessible::Name:
                return QString::fromStdString(i.name);
            case QAccessible::Description:
                return QString::fromStdString(i.description);
            case QAccessible::Value:
                return QString::fromStdString(i.value);
            default:
                return {};
        }
    }
    // Texts are derived from the window's state, so setting one is ignored.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!window_) return {};
        // Element bounds are in the window's coordinates. They are rounded outward to whole pixels
        // and then moved to screen coordinates, which is what Qt expects from rect().
        const QRect local = toQt(boundsOf(element_)).toAlignedRect();
        return QRect(window_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return roleOf(info().role); }
    QAccessible::State state() const override {
        const AccessibleInfo i = info();
        QAccessible::State s;
        // Only enabled elements are focusable. Focused compares the window's focused element with
        // this one.
        s.focusable = i.enabled;
        s.focused = window_ && window_->state().focused() == element_;
        s.checkable = i.checkable;
        s.checked = i.checked;
        s.disabled = !i.enabled;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        // Disabled elements offer no actions.
        return info().enabled ? QStringList{pressAction(), setFocusAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (!window_ || !info().enabled) return;
        // Focus comes first so that activateFocused acts on this element. The set-focus action
        // stops after focusing.
        window_->focusElement(element_);
        if (name == pressAction()) window_->activateFocused();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Lets indexOfChild find this element's position among the present elements.
    Element element() const { return element_; }

private:
    AccessibleInfo info() const {
        // With the window gone, a default-constructed AccessibleInfo is used instead.
        if (!window_) return {};
        return accessibleInfo(element_, window_->state().page(), window_->facts(),
                              window_->texts());
    }

    // Guarded so that queries made after the window is destroyed see null instead of a dangling
    // pointer.
    QPointer<MainWindow> window_;
    Element element_;
};

// The window's own accessible interface. Its children are recomputed from presentElements on every
// call.
class MainWindowAccessible final : public QAccessibleWidget {
public:
    explicit MainWindowAccessible(MainWindow* window)
        : QAccessibleWidget(window, QAccessible::Window), window_(window) {}

    int childCount() const override { return static_cast<int>(presentElements(*window_).size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<Element> elements = presentElements(*window_);
        // Out-of-range indices give no child.
        if (index < 0 || index >= static_cast<int>(elements.size())) return nullptr;
        return interfaceOf(elements[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only ElementAccessible objects can be found. Anything else gives -1, as does an element
        // that is no longer present.
        const auto* element = dynamic_cast<const ElementAccessible*>(child);
        if (element == nullptr) return -1;
        const std::vector<Element> elements = presentElements(*window_);
        const auto found = std::find(elements.begin(), elements.end(), element->element());
        return found == elements.end() ? -1 : static_cast<int>(found - elements.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates, which are mapped into the window's. The first present
        // element in focus order that contains the point wins, so overlapping elements resolve by
        // focus order.
        const QPoint local = window_->mapFromGlobal(QPoint(x, y));
        const Point point{static_cast<float>(local.x()), static_cast<float>(local.y())};
        for (const Element& element : presentElements(*window_)) {
            if (containsPoint(element, point)) return interfaceOf(element);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const Element focused = window_->state().focused();
        // An Element that tests false means nothing is focused, so there is no focus child.
        return focused ? interfaceOf(focused) : nullptr;
    }

private:
    // One interface per element, registered with Qt, which deletes it with the window's.
    QAccessibleInterface* interfaceOf(Element element) const {
        // Key is kind × 100 + index; for example, kind 3 with index 7 gives 307. Keys stay
        // distinct only while indices are below 100.
        const int key = static_cast<int>(element.kind) * 100 + element.index;
        const auto found = ids_.find(key);
        // A cached id returns the already registered interface, so Qt sees the same object for the
        // same element across calls.
        if (found != ids_.end()) return QAccessible::accessibleInterface(found->second);
        auto* created = new ElementAccessible(window_, element);
        ids_[key] = QAccessible::registerAccessibleInterface(created);
        return created;
    }

    MainWindow* window_;
    // Mutable because interfaces are created lazily from const queries.
    mutable std::map<int, QAccessible::Id> ids_;
};

}  // namespace

QAccessibleInterface* mainWindowAccessibleFactory(const QString& className, QObject* object) {
    // MainWindow objects get MainWindowAccessible. Every other object is passed on to the dialog
    // factory.
    if (auto* window = dynamic_cast<MainWindow*>(object)) return new MainWindowAccessible(window);
    // The windows' dialogs are drawn the same way.
    return buttonDialogAccessibleFactory(className, object);
}

}  // namespace tq58n::ui
