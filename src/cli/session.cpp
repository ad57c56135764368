#include "cli/session.h"

#include <iostream>

#include "build_config.h"
#include "cli/reporter.h"
#include "cli/trace_backend.h"
#include "cli/user_texts.h"
#include "cli/virtual_hotplug_source.h"
#include "device/timer_thread_scheduler.h"
#include "emulator/state_file.h"
#include "emulator/virtual_hid_backend.h"
#include "files/whole_file.h"
#include "platform/system_hid_backend.h"

namespace tq58n::cli {

std::unique_ptr<Session> Session::open(const GlobalOptions& options, const Reporter& reporter,
                                       std::string& error, const Watching* watching) {
    std::unique_ptr<Session> session(new Session(reporter));
    session->texts_ = userTexts(options.language);
    std::string virtualPath;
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
        virtualPath = backend->addMouse(session->virtualMouse_);
        session->base_ = std::move(backend);
    } else {
        session->base_ = platform::makeSystemHidBackend();
    }
    session->backend_ = session->base_.get();
    if (options.trace) {
        session->trace_ = std::make_unique<TraceBackend>(*session->base_, std::cerr);
        session->backend_ = session->trace_.get();
    }

    device::Scheduler* scheduler = &session->scheduler_;
    app::SessionEvents* events = &session->frontEnd_;
    app::FrontEndQuestions* questions = &session->frontEnd_;
    if (watching != nullptr) {
        session->realClock_ = std::make_unique<device::TimerThreadScheduler>();
        scheduler = session->realClock_.get();
        events = &watching->events;
        questions = &watching->questions;
        if (session->virtualMouse_) {
            session->hotplug_ =
                VirtualHotplugSource::make(session->virtualMouse_, virtualPath, error);
        } else {
            auto made = platform::makeSystemHotplugSource();
            session->hotplug_ = std::move(made.source);
            error = made.error;
        }
        if (!session->hotplug_ && session->virtualMouse_) return nullptr;
    }
    session->mouse_ = std::make_unique<app::MouseSession>(app::SessionParts{
        .backend = *session->backend_,
        .sleeper = session->sleeper_,
        .scheduler = *scheduler,
        .texts = session->texts_,
        .events = *events,
        .questions = *questions,
        .makerVendorId = build::kMakerVendorId,
        .hotplug = session->hotplug_.get(),
    });
    return session;
}

Session::~Session() = default;

bool Session::run(const std::function<void()>& body) {
    return run([&](app::OperationContext&) { body(); });
}

bool Session::run(const std::function<void(app::OperationContext&)>& body) {
    return mouse_->run([&](app::OperationContext& context) {
        context_ = &context;
        body(context);
        context_ = nullptr;
    });
}

app::OperationContext& Session::context() {
    // Only the verbs' bodies inside run reach the device; anything else is a programming error.
    if (context_ == nullptr) std::abort();
    return *context_;
}

bool Session::connect() {
    connection().setDevicePath(discovery().FindMouse());
    return connection().connected();
}

std::string Session::save() {
    if (!virtualMouse_ || statePath_.empty()) return {};
    return emulator::saveVirtualMouse(*virtualMouse_, statePath_);
}

}  // namespace tq58n::cli
