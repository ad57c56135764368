#include "app/xdg_folders.h"
#include "cli/verbs.h"
#include "platform/change_notices.h"
#include "platform/instance_channel.h"

namespace tq58n::cli {

namespace {

// A running tray application and every running watch read the configuration again after another
// process changed the mouse; without them the request is dropped.
void askRunningInstanceToReload() {
    const auto folder = platform::instanceFolder(app::runtimeFolder(app::processEnvironment()));
    auto made = platform::makeSystemInstanceChannel(folder);
    if (!made.channel) return;
    (void)made.channel->send(platform::InstanceRequest::Reload);
    (void)platform::notifyListeners(folder, platform::InstanceRequest::Reload);
}

}  // namespace

int withOpenSession(const GlobalOptions& options, const Reporter& reporter,
                    const std::function<int(Session&)>& use) {
    std::string error;
    const auto session = Session::open(options, reporter, error);
    if (!session) return reporter.fail(kFailed, error);
    const int result = use(*session);
    // The virtual mouse keeps whatever the command did to it, even when the command failed.
    if (const std::string saveError = session->save(); !saveError.empty()) {
        return reporter.fail(kFailed, saveError);
    }
    if (session->mouseChanged() && options.inProcess == nullptr) askRunningInstanceToReload();
    return result;
}

int withMouse(const GlobalOptions& options, const Reporter& reporter,
              const std::function<int(Session&)>& body) {
    return withOpenSession(options, reporter, [&](Session& session) {
        int result = kNoMouse;
        session.run([&] {
            result = session.connect() ? body(session) : reportNoMouse(options, reporter, session);
        });
        return result;
    });
}

int withBackend(const GlobalOptions& options, const Reporter& reporter,
                const std::function<int(Session&)>& body) {
    return withOpenSession(options, reporter, [&](Session& session) {
        int result = kFailed;
        session.run([&] { result = body(session); });
        return result;
    });
}

}  // namespace tq58n::cli
