#include "cli/verbs.h"

namespace tq58n::cli {

namespace {

int withSession(const GlobalOptions& options, const Reporter& reporter, bool needMouse,
                const std::function<int(Session&)>& body) {
    std::string error;
    const auto session = Session::open(options, error);
    if (!session) return reporter.fail(kFailed, error);
    int result = kNoMouse;
    if (!needMouse || session->connect()) {
        result = body(*session);
    } else {
        reportNoMouse(options, reporter, *session);
    }
    // The virtual mouse keeps whatever the command did to it, even when the command failed.
    if (const std::string saveError = session->save(); !saveError.empty()) {
        return reporter.fail(kFailed, saveError);
    }
    return result;
}

}  // namespace

int withMouse(const GlobalOptions& options, const Reporter& reporter,
              const std::function<int(Session&)>& body) {
    return withSession(options, reporter, true, body);
}

int withBackend(const GlobalOptions& options, const Reporter& reporter,
                const std::function<int(Session&)>& body) {
    return withSession(options, reporter, false, body);
}

}  // namespace tq58n::cli
