#pragma once
// The macro editor ("Macro Editor"): the tree of PC macros and mouse slots, the open macro's
// step list and the commands that edit, record, save, store in and load from the mouse. The
// rules live in MacroEditorState and MacroRecorder; this window draws them and forwards input.
// Mouse transfers go through MacroTransfers and never hold up the window.

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "config/configuration_model.h"
#include "device/scheduler.h"
#include "macro/macro_recorder.h"
#include "texts/text_tables.h"
#include "ui/global_input_reader.h"
#include "ui/macro_file_dialog.h"
#include "ui/macro_transfers.h"
#include "ui/macro_tree_view.h"
#include "ui/skin.h"
#include "ui/state/macro_catalogue.h"
#include "ui/state/macro_editor.h"
#include "ui/state/recorder_input.h"
#include "ui/text_dialog_window.h"

namespace tq58n::ui {

class MacroEditorWindow : public QWidget, private macro::RecorderHost {
public:
    enum class Command {
        NewMacro,
        NewFolder,
        Delete,
        Save,
        StoreInMouse,
        LoadFromMouse,
        Record,
        InsertDelay,
        InsertInstruction,
        InsertMove,
        MacroType,
        Clear,
        Undo,
        Redo,
        RecordIntervals,
        ChangeHotKey,
        RecordClickPositions,
        RecordCursorTrack,
        TrackInterval,
        Import,
        Export,
    };

    MacroEditorWindow(const texts::TextTables& texts, const Skin& skin, MacroCatalogue& catalogue,
                      MacroTransfers& transfers, device::Scheduler& clock, GlobalInputOpener input);
    ~MacroEditorWindow() override;

    void setModel(std::optional<config::ConfigurationModel> model);
    void rebuild();
    // A mouse transfer's progress, nothing when none runs.
    void setProgress(std::optional<double> fraction);
    // The settings file's recorder hot key, and where a new one is kept.
    void setHotKey(std::uint16_t makeCode) { recorder_.settings().hotKey = makeCode; }
    std::function<void(std::uint16_t)> onHotKeyChanged;
    // The import and export dialogs (tests script them).
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // A macro file was added to or changed in the PC library (the function list shows it too).
    std::function<void()> onLibraryChanged;
    // "Add "%s" to favorite...": the row's macro is copied into the PC library under a name the
    // user confirms. The function list's menu comes here too.
    void addToFavorite(const TreeRow& row);
    // The tree's context menu over `row`, at a point of the screen.
    void showTreeMenu(const TreeRow& row, QPoint at);
    // Another part of the program closes the editors: open questions end as cancelled.
    void closeRequest() { dialog_->closeRequest(); }

    // What a click on a command does; the tests run the commands through here too.
    void run(Command command);
    // Input from the global source (a test feeds a fake one).
    void feed(const platform::GlobalInput& input);

    const MacroEditorState& state() const { return state_; }
    MacroEditorState& state() { return state_; }
    const macro::MacroRecorder& recorder() const { return recorder_; }
    MacroTreeView& tree() { return *tree_; }
    TextDialogWindow& dialog() { return *dialog_; }
    const std::string& lastingMessage() const { return message_; }
    QRectF commandRect(Command command) const;
    QRectF stepRect(int row) const;
    // Stores the open macro into a mouse slot, asking first when the slot holds a macro.
    void storeInSlot(int slot);
    // Opens a library macro file or (through the mouse) a slot's macro.
    void openRow(const TreeRow& row);

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // RecorderHost
    void appendStep(const macro::MacroItem& step) override;
    void insertStep(const macro::MacroItem& step) override;
    void showLastingMessage(const std::string& text) override;
    void clearLastingMessage() override;
    void hotKeyChanged(std::uint16_t makeCode) override;
    void recorderStopped() override;

    std::uint32_t now() const;
    QRectF nameRect() const;
    // A PC macro, a folder or a used mouse slot takes a new name (F2, or the tree's menu).
    bool renamable(const TreeRow& row) const;
    void renameRow(const TreeRow& row);
    // Deletes a PC macro, an empty folder or a slot's macro after asking.
    void deleteRow(const TreeRow& row);
    // The PC library changed: both macro windows show it again.
    void libraryChanged();
    int stepRowAt(QPointF point) const;
    void ask(TextDialogFields fields, std::function<void(const TextDialogFields&)> onOk);
    void say(const std::string& text);
    void save();
    void importMacro();
    void exportMacro();
    // Writes a copy into the PC library's top folder and shows it in the tree.
    void keepInLibrary(const std::string& name, std::uint32_t type, const macro::MacroSteps& steps);
    void editRow(int row);
    // The desktop's input is read only while the recorder needs it: recording, capturing one
    // instruction or waiting for a new hot key. False (and said why) when it cannot be read.
    bool openInput();
    void closeInputWhenIdle();

    const texts::TextTables& texts_;
    const Skin& skin_;
    MacroCatalogue& catalogue_;
    MacroTransfers& transfers_;
    device::Scheduler& clock_;
    QElapsedTimer elapsed_;
    GlobalInputReader input_;
    MacroEditorState state_;
    macro::MacroRecorder recorder_;
    std::optional<config::ConfigurationModel> model_;
    MacroTreeView* tree_;
    std::unique_ptr<TextDialogWindow> dialog_;
    std::string message_;
    std::optional<double> progress_;
    FileChooser chooseFile_;
    int topRow_ = 0;
    int selectedRow_ = -1;
    int pressedRow_ = -1;
    // Continuous wheel adjustment of one wait row: the row, the direction and the count.
    int wheelRow_ = -1;
    int wheelDirection_ = 0;
    int wheelRepeat_ = 0;
};

}  // namespace tq58n::ui
