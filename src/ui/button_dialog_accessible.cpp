/*
 * Exposes the button dialog's painted parts to Qt accessibility. buttonDialogAccessibleFactory
 * gives each ButtonDialogWindow a DialogAccessible. Its children are the parts in the dialog
 * state's focus order, followed by the dialog's real child widgets. Each part is a PartAccessible,
 * created on first request and registered with Qt. A PartAccessible holds only a guarded dialog
 * pointer and the part's identity, and it reads name, rect, value and state from the dialog on
 * every call, so it follows page changes without being told. Its actions go back through the
 * dialog's pressPart and focusPart.
 */
#include "ui/button_dialog_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "ui/button_dialog_window.h"

namespace tq58n::ui {
namespace {

// Kinds that are not listed, such as Key, Item, Import or Ok, report as plain buttons.
QAccessible::Role roleOf(ButtonDialogPart part) {
    switch (part) {
        case ButtonDialogPart::Tab:
            return QAccessible::PageTab;
        case ButtonDialogPart::MacroMode:
            return QAccessible::RadioButton;
        case ButtonDialogPart::SliderX:
        case ButtonDialogPart::SliderY:
            return QAccessible::Slider;
        default:
            return QAccessible::Button;
    }
}

// Has no QObject of its own. Its identity is the (part, index) pair, so two instances for the same
// pair describe the same thing.
class PartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(ButtonDialogWindow* dialog, ButtonDialogHit part)
        : dialog_(dialog), part_(part) {}

    // Becomes invalid once the dialog is destroyed, because the QPointer then reads null. The
    // other methods check the same thing before touching the dialog.
    bool isValid() const override { return !dialog_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return dialog_ ? dialog_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(dialog_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!dialog_) return {};
        const ButtonDialog& s = dialog_->state();
        switch (t) {
            case QAccessible::Name:
                return dialog_->partText(part_);
            case QAccessible::Value:
                // The slider value is the state's step times 50, so a dpiX of 16 reads as 800.
                if (part_.part == ButtonDialogPart::SliderX) return QString::number(s.dpiX() * 50);
                if (part_.part == ButtonDialogPart::SliderY) return QString::number(s.dpiY() * 50);
                return {};
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!dialog_) return {};
        // partRect is in dialog coordinates, but Qt wants screen coordinates, so the top-left
        // corner is mapped and the size kept.
        const QRect local = toQt(dialog_->state().partRect(part_)).toAlignedRect();
        return QRect(dialog_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return roleOf(part_.part); }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!dialog_) return s;
        const ButtonDialog& d = dialog_->state();
        s.focusable = true;
        // Focus here means the dialog state's drawn focus, not Qt widget focus.
        s.focused = d.focused() == part_;
        if (part_.part == ButtonDialogPart::Tab) {
            s.checkable = true;
            s.checked = static_cast<int>(d.page()) == part_.index;
        } else if (part_.part == ButtonDialogPart::MacroMode) {
            s.checkable = true;
            s.checked = d.selectedMacroMode() == part_.index;
        } else if (part_.part == ButtonDialogPart::Key) {
            s.checkable = true;
            // The index is not range-checked here, so a Key part must name an existing key.
            s.checked = d.keyboard().keys[static_cast<std::size_t>(part_.index)].selected;
        } else if (part_.part == ButtonDialogPart::Item) {
            s.checkable = true;
            s.checked = d.selectedItem() == part_.index;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    // Any name other than the press action, including unknown names, moves the focus to the part.
    void doAction(const QString& name) override {
        if (!dialog_) return;
        if (name == pressAction()) {
            dialog_->pressPart(part_);
        } else {
            dialog_->focusPart(part_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    ButtonDialogHit part() const { return part_; }

private:
    QPointer<ButtonDialogWindow> dialog_;
    ButtonDialogHit part_;
};

class DialogAccessible final : public QAccessibleWidget {
public:
    explicit DialogAccessible(ButtonDialogWindow* dialog)
        : QAccessibleWidget(dialog, QAccessible::Dialog), dialog_(dialog) {}

    // The drawn parts first, then the real child widgets (the macro list).
    int childCount() const override {
        // The parts are read from the state again on every call, so the count follows the current
        // page.
        return static_cast<int>(parts().size()) + QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        const std::vector<ButtonDialogHit> all = parts();
        if (index < 0) return nullptr;
        if (index < static_cast<int>(all.size())) {
            return interfaceOf(all[static_cast<std::size_t>(index)]);
        }
        // Indices past the drawn parts go to the base class's widget children. For example, with
        // 20 parts, index 20 is widget child 0.
        return QAccessibleWidget::child(index - static_cast<int>(all.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<ButtonDialogHit> all = parts();
        // Parts are matched by (part, index), not by pointer, so any PartAccessible for a part
        // still listed finds its position.
        if (const auto* part = dynamic_cast<const PartAccessible*>(child)) {
            const auto found = std::find(all.begin(), all.end(), part->part());
            return found == all.end() ? -1 : static_cast<int>(found - all.begin());
        }
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : widget + static_cast<int>(all.size());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates, but the hit test works in dialog coordinates.
        const QPoint local = dialog_->mapFromGlobal(QPoint(x, y));
        const ButtonDialogHit hit = dialog_->state().hitTest(
            {static_cast<float>(local.x()), static_cast<float>(local.y())});
        const std::vector<ButtonDialogHit> all = parts();
        // A hit counts only if it is one of the listed parts; any other point falls through to the
        // widget children, such as the macro list.
        if (std::find(all.begin(), all.end(), hit) != all.end()) return interfaceOf(hit);
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override {
        const ButtonDialogHit focused = dialog_->state().focused();
        // The drawn focus wins; Qt's own focus widget answers only when no part is focused.
        if (focused.part != ButtonDialogPart::None) return interfaceOf(focused);
        return QAccessibleWidget::focusChild();
    }

private:
    std::vector<ButtonDialogHit> parts() const { return dialog_->state().focusOrder(); }

    // One interface per part, registered with Qt, which deletes it with the dialog's.
    QAccessibleInterface* interfaceOf(ButtonDialogHit part) const {
        // The key packs kind and index, and the + 1 lets index -1 map too. Kind 3 with index 2
        // gives 3003, and with index -1 gives 3000. Indices must stay below 999 for keys to stay
        // distinct.
        const int key = static_cast<int>(part.part) * 1000 + part.index + 1;
        const auto found = ids_.find(key);
        // An already registered part is looked up again by its id, so repeated queries return the
        // same interface.
        if (found != ids_.end()) return QAccessible::accessibleInterface(found->second);
        auto* created = new PartAccessible(dialog_, part);
        ids_[key] = QAccessible::registerAccessibleInterface(created);
        return created;
    }

    ButtonDialogWindow* dialog_;
    // This is mutable because the const methods child, childAt and focusChild fill this cache.
    mutable std::map<int, QAccessible::Id> ids_;
};

}  // namespace

// className is ignored; only the cast decides.
QAccessibleInterface* buttonDialogAccessibleFactory(const QString&, QObject* object) {
    if (auto* dialog = dynamic_cast<ButtonDialogWindow*>(object)) {
        return new DialogAccessible(dialog);
    }
    return nullptr;
}

}  // namespace tq58n::ui
