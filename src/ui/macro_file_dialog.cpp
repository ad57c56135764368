/*
 * Chooses macro files for import and export: an injected chooser, when set, takes the place of the
 * platform's dialog, and both calls suggest a name built from today's date. An export path given
 * without any extension gets ".mf" added; a cancelled choice stays empty.
 */
#include "ui/macro_file_dialog.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>

#include "macro/macro_file.h"

namespace tq58n::ui {

namespace {

const QString kFilter = QStringLiteral("Macro File (*.mf)");

// The chooser receives the same save flag and suggested name the dialog would get, and its answer
// is returned unchanged.
QString choose(QWidget* parent, const FileChooser& chooser, bool save, const QString& suggested) {
    if (chooser) return chooser(save, suggested);
    return save ? QFileDialog::getSaveFileName(parent, {}, suggested, kFilter)
                : QFileDialog::getOpenFileName(parent, {}, suggested, kFilter);
}

}  // namespace

QString chooseMacroToImport(QWidget* parent, const FileChooser& chooser) {
    const QDate today = QDate::currentDate();
    return choose(
        parent, chooser, false,
        QString::fromStdString(macro::defaultImportName(today.year(), today.month(), today.day())));
}

QString chooseMacroExportPath(QWidget* parent, const FileChooser& chooser,
                              const std::string& macroName) {
    const QDate today = QDate::currentDate();
    const QString suggested = QString::fromStdString(macro::defaultExportName(
                                  macroName, today.year(), today.month(), today.day())) +
                              QStringLiteral(".mf");
    QString path = choose(parent, chooser, true, suggested);
    // A name typed without an extension still becomes a macro file.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".mf");
    return path;
}

}  // namespace tq58n::ui
