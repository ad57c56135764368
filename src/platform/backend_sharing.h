#pragma once
// One process's HidBackend shared with the other processes of the same user: the process that
// owns a virtual mouse serves its backend over a Unix socket, and the others talk to the same
// mouse through a client backend. Exchanges, the lock between processes, the vendor input
// reports and button presses all cross the socket; a client whose server goes away sees its
// devices unplugged.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_backend.h"

namespace tq58n::platform {

// Presses a button of the served virtual mouse; gives the reports it sent.
using PressHandler = std::function<std::vector<std::vector<std::uint8_t>>(int button)>;

class BackendServer {
public:
    // Stops at once: clients still connected see their devices go.
    virtual ~BackendServer() = default;

    // Waits until no client is connected, then stops taking new ones and removes the socket.
    // notice is called once (with the number of clients) when some are still connected after
    // noticeAfter.
    virtual void finish(std::chrono::milliseconds noticeAfter,
                        const std::function<void(int clients)>& notice) = 0;
};

struct BackendServerResult {
    std::unique_ptr<BackendServer> server;  // null on failure
    std::string error;                      // then: one sentence
};

// Serves backend (which must outlive the server) at socketPath, mode 0600, to processes of this
// user only. A file left at socketPath is replaced: the caller makes sure that no other server
// for it runs (a lock file).
BackendServerResult serveBackend(device::HidBackend& backend, const std::string& socketPath,
                                 PressHandler press);

class BackendClient : public device::HidBackend {
public:
    // Presses a button of the served virtual mouse; nullopt when the server is gone.
    virtual std::optional<std::vector<std::vector<std::uint8_t>>> press(int button) = 0;
};

struct BackendClientResult {
    std::unique_ptr<BackendClient> client;  // null on failure
    // Then: ENOENT or ECONNREFUSED when nobody serves there, ECONNRESET when the server closed
    // before greeting (it was stopping), EPERM when another user's process serves there.
    device::HidStatus status;
};

BackendClientResult connectBackend(const std::string& socketPath);

}  // namespace tq58n::platform
