#include "cli/session.h"

#include <iostream>

#include "build_config.h"
#include "cli/reporter.h"
#include "cli/trace_backend.h"
#include "emulator/state_file.h"
#include "emulator/virtual_hid_backend.h"
#include "files/whole_file.h"
#include "platform/system_hid_backend.h"

namespace tq58n::cli {

std::unique_ptr<Session> Session::open(const GlobalOptions& options, std::string& error) {
    std::unique_ptr<Session> session(new Session());
    if (options.virtualMouse) {
        auto backend = std::make_unique<emulator::VirtualHidBackend>();
        if (options.statePath.empty()) {
            session->virtualMouse_ = std::make_shared<emulator::VirtualMouse>();
        } else {
            // Held until the command has saved the state, so that two commands on the same
            // virtual mouse run one after the other.
            session->stateLock_ = platform::lockFile(options.statePath + ".lock", error);
            if (!session->stateLock_) return nullptr;
            session->statePath_ = options.statePath;
            // Checked before the command runs, so that nothing reports success that the
            // state file could not keep.
            if (error = files::writeProblem(options.statePath); !error.empty()) return nullptr;
            if (fileExists(options.statePath)) {
                auto loaded = emulator::loadVirtualMouse(options.statePath);
                if (!loaded.mouse) {
                    error = loaded.error;
                    return nullptr;
                }
                session->virtualMouse_ = loaded.mouse;
            } else {
                session->virtualMouse_ = std::make_shared<emulator::VirtualMouse>();
            }
        }
        backend->addMouse(session->virtualMouse_);
        session->base_ = std::move(backend);
    } else {
        session->base_ = platform::makeSystemHidBackend();
    }
    session->backend_ = session->base_.get();
    if (options.trace) {
        session->trace_ = std::make_unique<TraceBackend>(*session->base_, std::cerr);
        session->backend_ = session->trace_.get();
    }
    session->link_ = std::make_unique<device::DeviceLink>(*session->backend_, session->sleeper_);
    session->discovery_ = std::make_unique<device::Discovery>(*session->link_, session->connection_,
                                                              build::kMakerVendorId);
    session->commands_ =
        std::make_unique<device::CommandSet>(*session->link_, session->connection_);
    return session;
}

Session::~Session() = default;

bool Session::connect() {
    connection_.setDevicePath(discovery_->FindMouse());
    return connection_.connected();
}

std::string Session::save() {
    if (!virtualMouse_ || statePath_.empty()) return {};
    return emulator::saveVirtualMouse(*virtualMouse_, statePath_);
}

}  // namespace tq58n::cli
