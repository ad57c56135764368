/*
 * Builds a Session in a fixed order. The texts come first, then the backend, wrapped in a trace
 * backend and sleeper with --trace. Next come the scheduler and front end: the session's own, or
 * the watch's with a timer thread and a hot-plug source. The MouseSession is built over all of
 * these, and the defaults cache is set last through one run on the device thread. run keeps the
 * operation context only while a body runs, and the device accessors reach it through context().
 */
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
    // Flushed so that a notice, such as one about waiting for a lock, shows at once.
    std::cerr << "tq58nctl: " << sentence << '\n' << std::flush;
}

}  // namespace

device::LockWait lockWaitFor(const std::string& what) {
    return backends::lockWaitFor(what, tell);
}

std::unique_ptr<Session> Session::open(const GlobalOptions& options, const Reporter& reporter,
                                       std::string& error, const Watching* watching,
                                       bool requireState) {
    // The constructor is private, so new is used instead of make_unique. An in-process test's
    // sleeper replaces the system sleeper.
    std::unique_ptr<Session> session(new Session(
        reporter, options.inProcess != nullptr ? &options.inProcess->sleeper : nullptr));
    session->texts_ = userTexts(options.language);
    session->base_ = backends::MouseBackend::open(
        {.virtualMouse = options.virtualMouse,
         .statePath = options.statePath,
         .requireState = requireState,
         .mouse = options.inProcess != nullptr ? options.inProcess->mouse : nullptr,
         .wireTiming = options.wireTiming,
         .wire = &session->sleeper_},
        tell, error);
    // Null, with whatever MouseBackend::open left in error.
    if (!session->base_) return nullptr;
    // backend_ starts as the base's backend and is swapped for the trace backend when tracing.
    session->backend_ = &session->base_->backend();
    device::Sleeper* sleeper = &session->sleeper_;
    if (options.trace) {
        // The trace goes to std::cerr, not to the reporter's err stream.
        session->trace_ = std::make_unique<TraceBackend>(session->base_->backend(), std::cerr);
        session->traceSleeper_ =
            std::make_unique<TraceSleeper>(session->sleeper_, *session->trace_);
        session->backend_ = session->trace_.get();
        sleeper = session->traceSleeper_.get();
        // Written only when this process has the virtual mouse's timing and it differs from a
        // default-constructed WireTiming.
        if (const auto timing = session->base_->ownWireTiming();
            timing && *timing != emulator::WireTiming{}) {
            session->trace_->writeLine("# virtual mouse: " + pauseText(timing->transfer) +
                                       " per feature report, busy " + pauseText(timing->busy) +
                                       " after a request");
        }
    }

    device::Scheduler* scheduler = &session->scheduler_;
    app::SessionEvents* events = &session->frontEnd_;
    app::FrontEndQuestions* questions = &session->frontEnd_;
    if (watching != nullptr) {
        // Watching replaces the manual scheduler with a timer thread, so timers run on the real
        // clock.
        session->realClock_ = std::make_unique<device::TimerThreadScheduler>();
        scheduler = session->realClock_.get();
        events = &watching->events;
        questions = &watching->questions;
        // When the machine's hot-plug source cannot be had, the reason stays in error and the
        // session goes on. Only the virtual mouse with a reason returns null.
        session->hotplug_ = session->base_->makeHotplugSource(error);
        // Without a wake descriptor the virtual mouse's own events cannot be watched at all.
        if (!session->hotplug_ && session->base_->isVirtual() && !error.empty()) return nullptr;
    }
    // Built last, from references to the members above. mouse_ is declared last, so it is also
    // destroyed first.
    session->mouse_ = std::make_unique<app::MouseSession>(app::SessionParts{
        .backend = *session->backend_,
        .sleeper = *sleeper,
        .scheduler = *scheduler,
        .texts = session->texts_,
        .events = *events,
        .questions = *questions,
        .makerVendorId = build::kMakerVendorId,
        .lockWait = lockWaitFor("the mouse"),
        .hotplug = session->hotplug_.get(),
    });
    if (!options.noCache) {
        if (auto folder = app::defaultsCacheFolder(app::processEnvironment())) {
            session->defaultsCache_ = std::make_unique<app::DefaultsCacheFiles>(*folder);
            (void)session->mouse_->run(
                [cache = session->defaultsCache_.get()](app::OperationContext& context) {
                    context.sync.setDefaultsCache(cache);
                });
        }
    }
    return session;
}

Session::~Session() {
    // The device thread ends first, so that no report follows the summary.
    mouse_.reset();
    // Written after mouse_.reset(), so that the count and span include every report.
    if (trace_) trace_->writeSummary();
}

bool Session::run(const std::function<void()>& body) {
    // Adapts a plain body to the form that takes the context.
    return run([&](app::OperationContext&) { body(); });
}

bool Session::run(const std::function<void(app::OperationContext&)>& body) {
    return mouse_->run([&](app::OperationContext& context) {
        // context_ is set only for the body's duration, so context() aborts when called outside
        // run.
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
    // The result is what the connection reports after the path found by FindMouse is set.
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
