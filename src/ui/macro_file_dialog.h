#pragma once
// The import and export file dialogs of the macro windows: the "Macro File (*.mf)" filter, the
// day's default names and the ".mf" a saved file takes when the user typed none.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace tq58n::ui {

// The file choice itself: the chosen path, or empty when cancelled. Tests put a script here.
using FileChooser = std::function<QString(bool save, const QString& suggestedName)>;

// An existing macro file to import; empty when cancelled.
QString chooseMacroToImport(QWidget* parent, const FileChooser& chooser);
// Where to export the macro `macroName`; empty when cancelled.
QString chooseMacroExportPath(QWidget* parent, const FileChooser& chooser,
                              const std::string& macroName);

}  // namespace tq58n::ui
