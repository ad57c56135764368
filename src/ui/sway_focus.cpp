/*
 * Connects to Sway's IPC socket, subscribes to window events and splits the incoming byte stream
 * into frames. Each focus change with a positive pid calls the focused handler with that pid and
 * the window's app_id. Bytes collect in pending_ across readyRead signals until a whole frame has
 * arrived. A wrong magic or an oversized length aborts the socket, and the disconnected signal
 * reaches the lost handler. start must succeed before any events arrive.
 */
#include "ui/sway_focus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

namespace tq58n::ui {

namespace {

// The i3 IPC frame: the magic, then the payload's length and the message type, both in the
// machine's byte order.
constexpr char kMagic[] = "i3-ipc";
constexpr int kMagicSize = 6;
// 14 bytes: 6 of magic, 4 of length, 4 of type.
constexpr int kHeaderSize = kMagicSize + 8;
constexpr quint32 kSubscribe = 2;
constexpr quint32 kWindowEvent = 0x80000003;
// Far above any window event; a longer frame means the stream is not what it should be.
constexpr quint32 kLargestPayload = 1 << 20;
constexpr int kConnectWaitMs = 1000;

QByteArray frame(quint32 type, const QByteArray& payload) {
    QByteArray bytes(kMagic, kMagicSize);
    const auto length = static_cast<quint32>(payload.size());
    // Length and type are written in host byte order, matching how readEvents reads them.
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes + payload;
}

}  // namespace

SwayFocus::SwayFocus(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
    connect(&socket_, &QLocalSocket::readyRead, this, [this] { readEvents(); });
    connect(&socket_, &QLocalSocket::disconnected, this, [this] {
        if (handlers_.lost) handlers_.lost();
    });
}

bool SwayFocus::start(const QString& socketPath) {
    if (socketPath.isEmpty()) return false;
    socket_.connectToServer(socketPath);
    // Blocks for up to one second. The subscription is written only once the connection is up.
    if (!socket_.waitForConnected(kConnectWaitMs)) return false;
    // The reply to this request comes back as a frame of a different type, and readEvents skips
    // it.
    socket_.write(frame(kSubscribe, QByteArrayLiteral("[\"window\"]")));
    return true;
}

void SwayFocus::readEvents() {
    pending_ += socket_.readAll();
    while (pending_.size() >= kHeaderSize) {
        quint32 length = 0;
        quint32 type = 0;
        // memcpy avoids unaligned reads from the byte buffer.
        std::memcpy(&length, pending_.constData() + kMagicSize, sizeof length);
        std::memcpy(&type, pending_.constData() + kMagicSize + 4, sizeof type);
        if (!pending_.startsWith(QByteArray(kMagic, kMagicSize)) || length > kLargestPayload) {
            socket_.abort();
            return;
        }
        // The payload is incomplete: the header stays in pending_ until more data arrives.
        if (pending_.size() < kHeaderSize + static_cast<qsizetype>(length)) return;
        const QByteArray payload = pending_.mid(kHeaderSize, length);
        pending_.remove(0, kHeaderSize + static_cast<qsizetype>(length));
        if (type != kWindowEvent) continue;
        // Invalid JSON gives an empty object whose change is not "focus", so it is skipped.
        const QJsonObject event = QJsonDocument::fromJson(payload).object();
        if (event.value(QStringLiteral("change")).toString() != QLatin1String("focus")) continue;
        const QJsonObject window = event.value(QStringLiteral("container")).toObject();
        const int pid = window.value(QStringLiteral("pid")).toInt();
        // A missing pid reads as 0 and is ignored.
        if (pid > 0 && handlers_.focused) {
            handlers_.focused(pid, window.value(QStringLiteral("app_id")).toString());
        }
    }
}

}  // namespace tq58n::ui
