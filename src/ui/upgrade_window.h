#pragma once
// The "Upgrade Firmware" dialog: a borderless dialog drawn like the main window with the upgrade's
// progress bar and its message. The upgrade itself runs on the session's device thread, which
// drives this window through UpgradeWindowView; when the run ends the window shows the outcome
// with an OK button and the device thread waits for that OK (the user-interface thread never
// waits for the mouse).

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>

#include "app/dialog_wait.h"
#include "firmware/upgrade_worker.h"
#include "texts/text_tables.h"
#include "ui/skin.h"

namespace tq58n::ui {

class UpgradeWindow : public QDialog {
public:
    UpgradeWindow(const texts::TextTables& texts, const Skin& skin, QWidget* parent = nullptr);

    // The user-interface thread.
    void begin();
    void setRange(int maximum);
    void setProgress(int position);
    // The run ended: the message and the OK button that ends the dialog and the wait.
    void showOutcome(const std::string& text, std::shared_ptr<app::DialogWait> wait);
    // The program ends: closes and releases a waiting device thread.
    void closeRequest();

    int progress() const { return position_; }
    int maximum() const { return maximum_; }
    const QString& text() const { return text_; }
    bool outcomeShown() const { return wait_ != nullptr; }
    QRectF okRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void end();

    const texts::TextTables& texts_;
    const Skin& skin_;
    int maximum_ = 100;
    int position_ = 0;
    QString text_;
    std::shared_ptr<app::DialogWait> wait_;
};

// The upgrade worker's view on the device thread: each change is posted to the window; a
// position is posted only when it moved, as the worker polls every millisecond.
class UpgradeWindowView final : public firmware::UpgradeView {
public:
    explicit UpgradeWindowView(UpgradeWindow& window) : window_(&window) {}
    void setProgressRange(int maximum) override;
    void setProgress(int position) override;
    void showMessage(const std::string& text) override;
    // The last message the worker showed.
    const std::string& message() const { return message_; }

private:
    QPointer<UpgradeWindow> window_;
    int last_ = -1;
    std::string message_;
};

}  // namespace tq58n::ui
