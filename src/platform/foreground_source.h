#pragma once
// Which application is in the foreground, for switching the mouse's profile per application.
// Event-driven: the fd becomes readable when the foreground may have changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq58n::platform {

struct ForegroundWindow {
    std::uint64_t window = 0;    // 0: no foreground window
    std::string executableName;  // file name of its process's executable; empty when unknown
};

// What is shown for a foreground application that cannot be named.
inline constexpr const char* kUnknownApplication = "unknown";

class ForegroundSource {
public:
    virtual ~ForegroundSource() = default;

    // Readable when the foreground may have changed; -1 where nothing can be watched.
    virtual int fd() const = 0;

    // Whether this session tells the foreground window at all.
    virtual bool available() const = 0;

    // The foreground windows taken since the last call, one per change of window, oldest first.
    [[nodiscard]] virtual std::vector<ForegroundWindow> takeChanges() = 0;

    [[nodiscard]] virtual ForegroundWindow current() = 0;
};

// The X11 source when the session has an X server (also Xwayland), else one that is not
// available and always gives no window.
[[nodiscard]] std::unique_ptr<ForegroundSource> makeSystemForegroundSource();

// The name shown for a foreground window: its executable's file name, or "unknown".
std::string describeForeground(const ForegroundWindow& window);

}  // namespace tq58n::platform
