#pragma once
// The text entry and confirmation dialog: a borderless dialog drawn like the main window over
// TextDialog. Its edit field, number fields, Relative/Absolute choice and list are real input
// widgets placed at their rectangles; the caption, message and buttons are drawn. The OK and
// Cancel (Yes and No) captions are Qt's own standard button texts.

#include <QDialog>
#include <functional>
#include <memory>

#include "device/scheduler.h"
#include "texts/text_tables.h"
#include "ui/skin.h"
#include "ui/state/text_dialog.h"

class QLineEdit;
class QSpinBox;
class QRadioButton;
class QComboBox;

namespace tq58n::ui {

class TextDialogWindow : public QDialog {
public:
    using Done = std::function<void(DialogResult, const TextDialogFields&)>;

    TextDialogWindow(device::Scheduler& scheduler, const texts::TextTables& texts, const Skin& skin,
                     QWidget* parent = nullptr);
    ~TextDialogWindow() override;

    // Opens the dialog modal to its parent without waiting; `done` runs once it has closed.
    void openWith(TextDialogFields fields, Done done);
    // Runs the dialog and waits; the fields are read back.
    [[nodiscard]] DialogResult run(TextDialogFields& fields);
    // The test button of the manual lift-off mode: try the value on the mouse, nudge the pointer.
    void setLiftTestHandler(std::function<void(const LiftTestStart&)> handler) {
        liftTest_ = std::move(handler);
    }
    // Another part of the program closes the editors: as if cancelled.
    void closeRequest() { state_->closeRequest(); }

    const TextDialog& state() const { return *state_; }
    // The desktop's OK, Cancel, Yes and No, without their mnemonic marks.
    static SystemButtonTexts systemButtonTexts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void finished(DialogResult result);
    void showParts();
    void syncFromState();
    void handleTest(const std::optional<LiftTestStart>& start);

    const texts::TextTables& texts_;
    const Skin& skin_;
    std::unique_ptr<TextDialog> state_;
    QLineEdit* edit_;
    QSpinBox* x_;
    QSpinBox* y_;
    QRadioButton* relative_;
    QRadioButton* absolute_;
    QComboBox* list_;
    DialogElement hovered_ = DialogElement::None;
    QPointF moveOrigin_;
    Done done_;
    std::function<void(const LiftTestStart&)> liftTest_;
};

}  // namespace tq58n::ui
