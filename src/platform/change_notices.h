#pragma once
// Notices that another process changed the mouse, for every process that watches it (not just
// the one running tray instance). Each watcher listens on a socket named by its process id in
// the folder "listeners" inside the instance channel's folder; a process that changed the mouse
// sends the notice to every socket there. Notices from another user's process are ignored.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance_channel.h"

namespace tq58n::platform {

class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    // Readable when notices may have arrived.
    virtual int fd() const = 0;
    // The notices that arrived since the last call, oldest first.
    [[nodiscard]] virtual std::vector<InstanceRequest> takeNotices() = 0;
};

struct ChangeListenerResult {
    std::unique_ptr<ChangeListener> listener;  // null when it cannot listen
    std::string error;                         // then: one sentence saying why
};

// Listens in instanceFolder (see instanceFolder()) under this process's id; the socket goes
// away with the listener.
[[nodiscard]] ChangeListenerResult listenForChanges(const std::filesystem::path& instanceFolder);
// The same under a given name (several listeners in one process).
[[nodiscard]] ChangeListenerResult listenForChanges(const std::filesystem::path& instanceFolder,
                                                    const std::string& name);

// Sends the notice to every listener in instanceFolder and removes the sockets of listeners that
// ended without removing theirs; gives the number of listeners reached.
std::size_t notifyListeners(const std::filesystem::path& instanceFolder, InstanceRequest notice);

}  // namespace tq58n::platform
