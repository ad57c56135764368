#pragma once
// The button settings dialog: a borderless dialog drawn like the main window over ButtonDialog.
// The function cells, the on-screen keyboard (to scale from keyboard.ini), the DPI firekey
// sliders, the macro modes and the buttons are drawn; the macro library's list is a real list
// widget placed at its rectangle. It never touches the mouse: the result goes to the one who
// opened it, which commits it on the session's device thread.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

#include "texts/text_tables.h"
#include "ui/macro_file_dialog.h"
#include "ui/macro_recording.h"
#include "ui/skin.h"
#include "ui/state/button_dialog.h"

class QListWidget;

namespace tq58n::ui {

class ButtonDialogWindow : public QDialog {
public:
    using Done = std::function<void(const ButtonDialogResult&)>;
    // A message to the user (an unreadable macro file, recording).
    using Notice = std::function<void(const QString& text)>;

    ButtonDialogWindow(const texts::TextTables& texts, const Skin& skin, QWidget* parent = nullptr);
    ~ButtonDialogWindow() override;

    void setKeyboard(functions::KeyboardLayout keyboard);
    // The PC macro library the macro page lists (DataFolder + "Favorite").
    void setMacroLibrary(std::filesystem::path root) { libraryRoot_ = std::move(root); }
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setNotice(Notice notice) { notice_ = std::move(notice); }
    // Where recording reads the keyboards and mice from; without it Record says why it cannot.
    void setInputOpener(GlobalInputOpener opener) { inputOpener_ = std::move(opener); }

    // Opens the dialog modal to its parent without waiting; `done` runs once it has closed.
    void openFor(const ButtonDialogInput& input, Done done);
    // Another part of the program closes the editors (the mouse went away, quitting): as if
    // cancelled.
    void closeRequest();

    const ButtonDialog& state() const { return state_; }
    // The macro page's list, for the keyboard and for tests.
    QListWidget& macroList() { return *macroList_; }
    // The recording in progress, if any (tests feed it input).
    MacroRecording* recording() { return recording_.get(); }
    const QString& recordMessage() const { return recordMessage_; }

    // For assistive technology: what a drawn part says, and acting on it as Tab and Space do.
    QString partText(ButtonDialogHit part) const;
    void focusPart(ButtonDialogHit part);
    void pressPart(ButtonDialogHit part);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void reject() override;

private:
    void act(ButtonDialogAction action);
    void finish();
    void showPage(ButtonPage page);
    void fillMacroList();
    void importMacro();
    void exportMacro();
    void tell(const QString& text);
    void record();
    void recorded(const macro::MacroSteps& steps);
    void paintItems(class SkinPainter& sp);
    void paintKeyboard(SkinPainter& sp);
    void paintMacroPage(SkinPainter& sp);
    void paintDpiPanel(SkinPainter& sp);

    const texts::TextTables& texts_;
    const Skin& skin_;
    ButtonDialog state_;
    std::filesystem::path libraryRoot_;
    QListWidget* macroList_;
    ButtonDialogHit hovered_;
    bool moving_ = false;
    QPointF moveOrigin_;
    Done done_;
    FileChooser chooseFile_;
    Notice notice_;
    GlobalInputOpener inputOpener_;
    std::unique_ptr<MacroRecording> recording_;
    QString recordMessage_;
};

}  // namespace tq58n::ui
