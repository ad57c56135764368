/*
 * Builds HID status values and open results. A failed status never keeps error 0, which is stored
 * as EIO instead.
 */
#include "device/hid_backend.h"

#include <cerrno>
#include <system_error>

namespace tq58n::device {

HidStatus HidStatus::failed(int error) {
    HidStatus status;
    status.error_ = error != 0 ? error : EIO;
    return status;
}

std::string HidStatus::reason() const {
    if (ok()) return {};
    return std::generic_category().message(error_);
}

// A null handle makes the result a failure with EIO.
HidOpenResult::HidOpenResult(std::unique_ptr<HidHandle> handle)
    : handle_(std::move(handle)), status_(handle_ ? HidStatus() : HidStatus::failed(0)) {}

// A success status passed in becomes an EIO failure, so this constructor always yields a failed
// result.
HidOpenResult::HidOpenResult(HidStatus failure)
    : status_(failure.ok() ? HidStatus::failed(0) : failure) {}

}  // namespace tq58n::device
