#pragma once
// The on-screen display's state: what the mouse last reported (profile, DPI level and its X/Y,
// scroll-to-change-DPI mode), which panels to show, and the fade in, hold and fade out. The
// user-interface thread feeds notifications; the display worker advances the fade. Every member
// is guarded by one lock, so both threads may call at any time.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

namespace tq58n::app {

// Which panels the display shows; accumulated until the panel has faded out.
namespace display_flag {
inline constexpr unsigned kLevel = 1u << 0;       // the DPI level changed
inline constexpr unsigned kProfile = 1u << 1;     // the profile changed
inline constexpr unsigned kScrollMode = 1u << 2;  // the mouse is in scroll-to-change-DPI mode
}  // namespace display_flag

inline constexpr int kDisplayTicks = 80;  // ticks of 20 ms that the panel stays after a change
inline constexpr int kAlphaStep = 25;

// What one drawing of the panel shows.
struct DisplayFrame {
    unsigned flags = 0;
    int alpha = 0;  // 0-255
    int profile = -1;
    int level = -1;
    int x = 0;  // resolution of the active level in steps of 50 DPI
    int y = 0;
    int stepCount = 0;  // the mouse's number of resolution steps: a full bar

    bool showsProfile() const { return (flags & display_flag::kProfile) != 0; }
    bool showsDpi() const {
        return (flags & (display_flag::kLevel | display_flag::kScrollMode)) != 0;
    }
    // The DPI panel is 244 pixels wide; higher in scroll mode for its "Scroll to change DPI" line.
    int dpiPanelHeight() const { return (flags & display_flag::kScrollMode) != 0 ? 80 : 50; }
    // A bar of at most 120 pixels.
    static int barLength(int value, int stepCount) {
        return stepCount > 0 ? value * 120 / stepCount : 0;
    }
};

enum class FadeAction { None, Show, Hide };

class DisplayState {
public:
    // The "osd" setting; switching it off lets a showing panel finish its countdown.
    void setEnabled(bool enabled);
    void setStepCount(int steps);
    // Profile and level the connection-time load read, so that the next notification compares
    // against them.
    void setShown(int level, int profile);

    // A status notification (type 12, device type 3, checksum, a profile 0-4; anything else is
    // ignored). Gives the 16-bit value of bytes 7 and 8 when it changed (the main window's third
    // page shows it).
    std::optional<int> OnStatusNotification(std::span<const std::uint8_t> report);

    // The worker's first half of a tick: whether the panel was dirty (the dirty mark is cleared),
    // and the frame to draw when it is visible at all.
    struct DirtyCheck {
        bool wasDirty = false;
        std::optional<DisplayFrame> frame;
    };
    DirtyCheck takeDirty();
    // The second half: fade one step in or out; tells the worker to show or hide the window.
    FadeAction fade(bool windowVisible);

    DisplayFrame frame() const;
    int countdown() const;
    int pageValue() const;

    // Whether the worker has something to do: a change to draw, a countdown or fade running, or
    // a panel still shown that must be hidden.
    bool due(bool windowVisible) const;
    // Blocks the worker while nothing is due, until a notification arrives or wake() is called,
    // so that an idle display costs no wake-ups.
    void waitUntilDue(bool windowVisible);
    // Ends every wait for good (the program quits).
    void wake();

private:
    DisplayFrame frameLocked() const;
    bool dueLocked(bool windowVisible) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool woken_ = false;
    bool enabled_ = true;
    unsigned flags_ = 0;
    int countdown_ = 0;
    int alpha_ = 0;
    bool dirty_ = false;
    int x_ = 0, y_ = 0;
    int pageValue_ = 0;
    int stepCount_ = 0;
    int shownLevel_ = -1;
    int shownProfile_ = -1;
};

}  // namespace tq58n::app
