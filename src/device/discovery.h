#pragma once
// Finding the mouse among the HID interfaces: the identification criteria, the greeting of a
// candidate (identify, host mode, query state, set mode) and the acceptance rules.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/command_set.h"
#include "device/connection.h"
#include "device/device_link.h"

namespace tq58n::device {

// USB interface number spelled in a Windows interface path ("...&mi_00#..."): the two hex
// digits after "mi_", found case-insensitively at character position 3 or later. nullopt when
// the path has no such spelling. Backends that present Windows-style paths (the virtual mouse)
// report their interface numbers through it.
std::optional<int> interfaceNumberFromPath(std::string_view path);

std::string toLowerAscii(std::string_view text);

// An interface that looked like the mouse but could not be opened, with the system's reason
// (for example EACCES when the user lacks the rights to its node).
struct OpenFailure {
    std::string path;
    HidStatus status;
};

// What `tq58nctl list` shows for an interface that meets the identification criteria.
struct MouseListing {
    std::string path;
    MouseIdentity identity;
};

class Discovery {
public:
    Discovery(DeviceLink& link, Connection& connection, std::uint16_t makerVendorId)
        : link_(link),
          connection_(connection),
          commands_(link, connection),
          makerVendorId_(makerVendorId) {}

    // Walks every interface, greets those that meet the criteria and gives the accepted path
    // (lower-cased, possibly empty). Stores the identity of the last greeted interface in the
    // connection; the caller stores the path into it.
    std::string FindMouse();

    // Interfaces that meet every criterion; sends no command.
    int CountMice();

    // Opens and shows a feature report length of 9 with usage page 1, usage 2 (no vendor or
    // string test).
    bool IsMouseInterface(const std::string& path);

    // Every interface that meets the criteria with the identity it answers (identify only: the
    // mouse's mode is left alone). DPI step count 114 for firmware versions below 7.
    std::vector<MouseListing> listMice();

    // Every identification criterion, the identity string (read from the device) last. An
    // interface number the backend could not tell is read from a Windows-style path.
    bool meetsCriteria(const HidInterfaceInfo& info);

    // The interfaces that met the description but could not be opened during the last
    // FindMouse, CountMice or listMice, in the order met.
    std::vector<OpenFailure> openFailures() const;

private:
    // An interface that meets every criterion, open for the exchanges of its greeting.
    struct OpenedMouse {
        std::unique_ptr<HidHandle> handle;
        std::string path;
        int reportLength = 0;
        std::uint16_t vendorId = 0;
        std::vector<std::uint8_t> identityString;
    };

    void startWalk();

    // The criteria that the enumeration alone answers (all but the identity string).
    bool matchesDescription(const HidInterfaceInfo& info) const;
    // Opens an interface that meets every criterion; nullopt for any other interface and for
    // one that cannot be opened or whose capabilities cannot be read.
    std::optional<OpenedMouse> openIfMouse(const HidInterfaceInfo& info);
    // The identify exchange on the opened interface; a lost answer gives zeros.
    MouseIdentity identify(OpenedMouse& mouse);
    // Query state and set mode for a greeted candidate; gives the candidate when accepted.
    std::string settle(const std::string& candidate, MouseIdentity identity);

    DeviceLink& link_;
    Connection& connection_;
    CommandSet commands_;
    std::uint16_t makerVendorId_;

    mutable std::mutex failuresMutex_;  // guards openFailures_
    std::vector<OpenFailure> openFailures_;
};

}  // namespace tq58n::device
