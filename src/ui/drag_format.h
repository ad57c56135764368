#pragma once
// How a function list or macro list item travels in a drag onto the main window: its four
// assignment bytes under the program's own MIME type.

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <optional>
#include <string>

#include "functions/button_assignment.h"

namespace tq58n::ui {

inline const QString kAssignmentMimeType = QStringLiteral("application/x-tq58n-assignment");
// A dragged PC macro also carries its file: the button's slot takes the macro first.
inline const QString kMacroFileMimeType = QStringLiteral("application/x-tq58n-macro-file");

inline std::string decodeMacroFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(kMacroFileMimeType)) return {};
    return mime->data(kMacroFileMimeType).toStdString();
}

inline QByteArray encodeAssignment(functions::ButtonAssignment a) {
    const char bytes[] = {static_cast<char>(a.type), static_cast<char>(a.p1),
                          static_cast<char>(a.p2), static_cast<char>(a.p3)};
    return QByteArray(bytes, sizeof bytes);
}

inline std::optional<functions::ButtonAssignment> decodeAssignment(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(kAssignmentMimeType)) return std::nullopt;
    const QByteArray bytes = mime->data(kAssignmentMimeType);
    if (bytes.size() != 4) return std::nullopt;
    auto at = [&](int i) { return static_cast<std::uint8_t>(bytes[i]); };
    return functions::ButtonAssignment{at(0), at(1), at(2), at(3)};
}

}  // namespace tq58n::ui
