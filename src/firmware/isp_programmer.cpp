/*
 * Holds the settings of a programming run and checks them when a run starts. It then hands a
 * copied Job to a worker thread that programs each found device in turn. Setters record a status
 * code when they refuse a value.
 */
#include "firmware/isp_programmer.h"

#include "firmware/isp_status.h"

namespace tq58n::firmware {

namespace {

constexpr int kSettleBeforeSearchMs = 200;
constexpr int kAfterDeviceMs = 500;

}  // namespace

// Joining matters here: destroying a joinable std::thread calls std::terminate.
IspProgrammer::~IspProgrammer() {
    wait();
}

void IspProgrammer::wait() {
    if (worker_.joinable()) worker_.join();
}

bool IspProgrammer::SetChipName(std::string_view name) {
    wait();
    if (image_.SetChipName(name)) return true;
    status_ = status::kUnknownChip;
    return false;
}

bool IspProgrammer::SetVendorId(std::uint16_t vendorId) {
    wait();
    vendorId_ = vendorId;
    if (vendorId != 0) return true;
    status_ = status::kNoVendorId;
    return false;
}

bool IspProgrammer::SetProductId(std::uint16_t productId) {
    wait();
    productId_ = productId;
    if (productId != 0) return true;
    status_ = status::kNoProductId;
    return false;
}

bool IspProgrammer::LoadFirmwareImage(std::span<const std::uint8_t> image) {
    wait();
    const int result = image_.LoadFirmwareImage(image);
    if (result == status::kOk) return true;
    status_ = result;
    return false;
}

bool IspProgrammer::SetPassword(std::string_view text) {
    wait();
    password_.assign(text.substr(0, kPasswordTextSize));
    if (packPassword(password_)) return true;
    // The blanked text makes a later StartProgramming fail with kBadPassword, because blanks are
    // not digits.
    password_.assign(kPasswordTextSize, ' ');
    status_ = status::kBadPassword;
    return false;
}

int IspProgrammer::StartProgramming() {
    wait();
    status_ = status::kOk;
    progress_ = 0;
    finished_ = false;

    const auto fail = [this](int code) {
        status_ = code;
        return code;
    };
    Job job;
    const std::optional<PackedPassword> password = packPassword(password_);
    // The password is checked before the 200 ms wait and the device search, so a bad one costs no
    // enumeration.
    if (!password) return fail(status::kBadPassword);
    job.password = *password;

    sleeper_.sleepMs(kSettleBeforeSearchMs);
    // The device table of this run; every search builds it afresh.
    job.devices = searchIspDevices(backend_, vendorId_, productId_);
    if (job.devices.empty()) return fail(status::kNoDevice);
    if (!image_.hasChipName()) return fail(status::kUnknownChip);
    if (!image_.loaded()) return fail(status::kImageUnusable);
    // Only the SN8F2280 family has a routine; its waits are those of timing class 3.
    if (image_.family() != ChipFamily::kSn8f2280) return fail(status::kImageUnusable);
    job.code = image_.code();
    job.timing = TimingClass{};

    // wait() above has joined any earlier worker; assigning to a still joinable std::thread would
    // call std::terminate.
    worker_ = std::thread([this, job = std::move(job)]() mutable { run(std::move(job)); });
    return status::kOk;
}

void IspProgrammer::run(Job job) {
    // Devices are programmed one after another in search order, with a 500 ms pause after each
    // one.
    for (const IspDevice& target : job.devices) {
        const int result = programSn8f2280(job, target);
        sleeper_.sleepMs(kAfterDeviceMs);
        // A failure stops the run, so its status is the one the caller sees.
        if (result != status::kOk && result != status::kCodeOptionDiffers &&
            result != status::kSecurityBitSet)
            break;
    }
    // Set only after the loop, so IsFinished turns true once all devices are done or a failure has
    // stopped the run.
    finished_ = true;
}

}  // namespace tq58n::firmware
