#pragma once
// Requests between instances of the tray application: quit, come to the front, reload. A
// request reaches only an instance that listens at that moment; one sent while nobody listens is
// dropped, never kept for a later instance.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tq58n::platform {

enum class InstanceRequest : std::uint8_t {
    Quit = 'Q',
    ComeToFront = 'F',
    Reload = 'R',
};

class InstanceChannel {
public:
    virtual ~InstanceChannel() = default;

    // Makes this process the running instance and starts listening; false when another
    // instance already is.
    [[nodiscard]] virtual bool claim() = 0;
    // Sends to the running instance; false when none listens (the request is dropped).
    virtual bool send(InstanceRequest request) = 0;

    // After claim: readable when requests may have arrived; -1 where there is nothing to watch.
    virtual int fd() const = 0;
    // The requests that arrived since the last call, oldest first.
    [[nodiscard]] virtual std::vector<InstanceRequest> takeRequests() = 0;
};

struct InstanceChannelResult {
    std::unique_ptr<InstanceChannel> channel;  // null when the folder cannot be used
    std::string error;                         // then: one sentence saying why
};

// The channel's folder: the user's runtime folder ($XDG_RUNTIME_DIR) + "tq58n"; without one,
// "tq58n-UID" in the temporary folder (which makeSystemInstanceChannel refuses when another user
// made it first).
[[nodiscard]] std::filesystem::path instanceFolder(
    const std::optional<std::filesystem::path>& runtimeFolder);

// A socket and a lock file in `folder` (the user's runtime folder + "tq58n"), created with mode
// 0700. A folder that another user owns or others may enter is refused, and requests from
// another user's process are ignored.
[[nodiscard]] InstanceChannelResult makeSystemInstanceChannel(const std::filesystem::path& folder);

// The path of this process's executable.
[[nodiscard]] std::filesystem::path executablePath();

}  // namespace tq58n::platform
