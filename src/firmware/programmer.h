#pragma once
// The interface of the in-system programming component, in its calling order: SetChipName,
// SetVendorId, SetProductId, LoadFirmwareImage, SetPassword, StartProgramming, then polling of
// GetProgress, GetStatus and IsFinished from any thread while the worker runs.

#include <cstdint>
#include <span>
#include <string_view>

namespace tq58n::firmware {

class Programmer {
public:
    virtual ~Programmer() = default;

    virtual bool SetChipName(std::string_view name) = 0;                      // status 4 on failure
    virtual bool SetVendorId(std::uint16_t vendorId) = 0;                     // 0: status 2
    virtual bool SetProductId(std::uint16_t productId) = 0;                   // 0: status 3
    virtual bool LoadFirmwareImage(std::span<const std::uint8_t> image) = 0;  // status 4, 5, 6
    virtual bool SetPassword(std::string_view text) = 0;                      // status 1 on failure
    // 0 when the worker was started, otherwise the status code that stopped it.
    virtual int StartProgramming() = 0;
    virtual int GetProgress() const = 0;  // 0 to 100
    virtual int GetStatus() const = 0;
    virtual bool IsFinished() const = 0;
};

}  // namespace tq58n::firmware
