#include "platform/linux/scan_codes.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

namespace tq58n::platform {

namespace {

constexpr std::uint16_t kExtendedPrefix = 0xE000;
// The product numbers Pause (E1 1D 45 on the wire) with a code of its own.
constexpr std::uint16_t kPauseScanCode = 197;
constexpr std::uint8_t kPauseVirtualKey = 19;

struct Entry {
    unsigned linuxCode;
    std::uint8_t makeCode;
    bool extended;
    std::uint8_t windowsVirtualKey;
};

// Keys whose Linux code is not their set-1 make code, in Linux-code order.
constexpr std::array kSpecialKeys = std::to_array<Entry>({
    {KEY_ZENKAKUHANKAKU, 0x76, false, 0},
    {KEY_RO, 0x73, false, 226},
    {KEY_KATAKANA, 0x78, false, 0},
    {KEY_HIRAGANA, 0x77, false, 0},
    {KEY_HENKAN, 0x79, false, 28},
    {KEY_KATAKANAHIRAGANA, 0x70, false, 242},
    {KEY_MUHENKAN, 0x7B, false, 29},
    {KEY_KPJPCOMMA, 0x5C, false, 0},
    {KEY_KPENTER, 0x1C, true, 0},
    {KEY_RIGHTCTRL, 0x1D, true, 0},
    {KEY_KPSLASH, 0x35, true, 0},
    {KEY_SYSRQ, 0x37, true, 0},
    {KEY_RIGHTALT, 0x38, true, 0},
    {KEY_HOME, 0x47, true, 0},
    {KEY_UP, 0x48, true, 0},
    {KEY_PAGEUP, 0x49, true, 0},
    {KEY_LEFT, 0x4B, true, 0},
    {KEY_RIGHT, 0x4D, true, 0},
    {KEY_END, 0x4F, true, 0},
    {KEY_DOWN, 0x50, true, 0},
    {KEY_PAGEDOWN, 0x51, true, 0},
    {KEY_INSERT, 0x52, true, 0},
    {KEY_DELETE, 0x53, true, 0},
    {KEY_MUTE, 0x20, true, 0},
    {KEY_VOLUMEDOWN, 0x2E, true, 0},
    {KEY_VOLUMEUP, 0x30, true, 0},
    {KEY_POWER, 0x5E, true, 0},
    {KEY_KPEQUAL, 0x59, false, 0},
    {KEY_PAUSE, 0x1D, true, kPauseVirtualKey},
    {KEY_KPCOMMA, 0x7E, false, 0},
    {KEY_HANGEUL, 0x72, false, 0},
    {KEY_HANJA, 0x71, false, 0},
    {KEY_YEN, 0x7D, false, 220},
    {KEY_LEFTMETA, 0x5B, true, 0},
    {KEY_RIGHTMETA, 0x5C, true, 0},
    {KEY_COMPOSE, 0x5D, true, 0},
    {KEY_CALC, 0x21, true, 0},
    {KEY_SLEEP, 0x5F, true, 0},
    {KEY_WAKEUP, 0x63, true, 0},
    {KEY_MAIL, 0x6C, true, 0},
    {KEY_BOOKMARKS, 0x66, true, 0},
    {KEY_COMPUTER, 0x6B, true, 0},
    {KEY_BACK, 0x6A, true, 0},
    {KEY_FORWARD, 0x69, true, 0},
    {KEY_NEXTSONG, 0x19, true, 0},
    {KEY_PLAYPAUSE, 0x22, true, 0},
    {KEY_PREVIOUSSONG, 0x10, true, 0},
    {KEY_STOPCD, 0x24, true, 0},
    {KEY_HOMEPAGE, 0x32, true, 0},
    {KEY_REFRESH, 0x67, true, 0},
    {KEY_SEARCH, 0x65, true, 0},
    {KEY_MEDIA, 0x6D, true, 0},
});

static_assert(std::is_sorted(kSpecialKeys.begin(), kSpecialKeys.end(),
                             [](const Entry& a, const Entry& b) {
                                 return a.linuxCode < b.linuxCode;
                             }),
              "the table is searched by halving");

// Esc (1) to keypad dot (83), 102nd key (86), F11 (87) and F12 (88) carry their make codes.
bool isPlainSet1(unsigned code) {
    return (code >= KEY_ESC && code <= KEY_KPDOT) || (code >= KEY_102ND && code <= KEY_F12);
}

}  // namespace

std::optional<Set1Key> set1KeyForLinuxCode(unsigned linuxKeyCode) {
    if (isPlainSet1(linuxKeyCode)) {
        const auto make = static_cast<std::uint8_t>(linuxKeyCode);
        return Set1Key{.makeCode = make, .extended = false, .scanCode = make};
    }
    const auto found =
        std::lower_bound(kSpecialKeys.begin(), kSpecialKeys.end(), linuxKeyCode,
                         [](const Entry& entry, unsigned code) { return entry.linuxCode < code; });
    if (found == kSpecialKeys.end() || found->linuxCode != linuxKeyCode) return std::nullopt;
    Set1Key key{.makeCode = found->makeCode,
                .extended = found->extended,
                .scanCode = static_cast<std::uint16_t>(
                    found->extended ? (kExtendedPrefix | found->makeCode) : found->makeCode),
                .windowsVirtualKey = found->windowsVirtualKey};
    if (linuxKeyCode == KEY_PAUSE) key.scanCode = kPauseScanCode;
    return key;
}

}  // namespace tq58n::platform
