#include "cli/session.h"

#include <iostream>

#include "build_config.h"
#include "cli/reporter.h"
#include "cli/trace_backend.h"
#include "cli/user_texts.h"
#include "device/timer_thread_scheduler.h"

namespace tq58n::cli {

namespace {

void tell(const std::string& sentence) {
    std::cerr << "tq58nctl: " << sentence << '\n' << std::flush;
}

}  // namespace

device::LockWait lockWaitFor(const std::string& what) {
    return backends::lockWaitFor(what, tell);
}

std::unique_ptr<Session> Session::open(const GlobalOptions& options, const Reporter& reporter,
                                       std::string& error, const Watching* watching,
                                       bool requireState) {
    std::unique_ptr<Session> session(new Session(reporter));
    session->texts_ = userTexts(options.language);
    session->base_ = backends::MouseBackend::open({.virtualMouse = options.virtualMouse,
                                                   .statePath = options.statePath,
                                                   .requireState = requireState},
                                                  tell, error);
    if (!session->base_) return nullptr;
    session->backend_ = &session->base_->backend();
    if (options.trace) {
        session->trace_ = std::make_unique<TraceBackend>(session->base_->backend(), std::cerr);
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
        session->hotplug_ = session->base_->makeHotplugSource(error);
        // Without a wake descriptor the virtual mouse's own events cannot be watched at all.
        if (!session->hotplug_ && session->base_->isVirtual() && !error.empty()) return nullptr;
    }
    session->mouse_ = std::make_unique<app::MouseSession>(app::SessionParts{
        .backend = *session->backend_,
        .sleeper = session->sleeper_,
        .scheduler = *scheduler,
        .texts = session->texts_,
        .events = *events,
        .questions = *questions,
        .makerVendorId = build::kMakerVendorId,
        .lockWait = lockWaitFor("the mouse"),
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

std::optional<std::vector<std::vector<std::uint8_t>>> Session::pressVirtualButton(int button) {
    return base_->pressVirtualButton(button);
}

std::string Session::save() {
    return base_->save();
}

}  // namespace tq58n::cli
