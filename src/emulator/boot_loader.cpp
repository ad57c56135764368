/*
 * Plays the chip's boot loader as a state machine fed with eight-byte frames. handle sends each
 * frame to codePacket while an Enable Program count is still open, and to command otherwise;
 * command checks the two sync bytes and dispatches on byte 0. An accepted password is required
 * before erasing, taking checksums, setting encryption, programming or writing the code option. An
 * erase sets blank_: Enable Program requires it and Return User Mode refuses to start while it is
 * set. Counters in Faults, used up here, make single commands fail or stall.
 */
#include "emulator/boot_loader.h"

#include <algorithm>

#include "build_config.h"
#include "firmware/stand_in_image.h"

namespace tq58n::emulator {

namespace bl = firmware::bootloader;
namespace chip = firmware::sn8f2280;
namespace image = firmware::image;
namespace standin = firmware::standin;
using bl::Frame;

namespace {

// Erase start and count are in these units: start 2 with count 3 clears 0x200 up to 0x4FF.
constexpr std::size_t kErasePage = 0x100;  // bytes per unit of the erase count
// Code in the chip that carries no version the virtual mouse can read (a genuine image) comes
// up as the oldest firmware the program configures.
constexpr int kUnmarkedFirmwareVersion = 25;

// The first kEchoSize bytes of the command are copied and the rest stays zero.
Frame echo(const Frame& data) {
    Frame answer{};
    std::copy_n(data.begin(), bl::kEchoSize, answer.begin());
    return answer;
}

// The echo with the success marker in `bytes` result bytes, or with zeros there.
Frame marked(const Frame& data, bool success, std::size_t bytes = 4) {
    // On failure the result bytes stay zero. Checksum answers mark only 2 bytes, leaving room for
    // the sum.
    Frame answer = echo(data);
    if (success) std::fill_n(answer.begin() + bl::kEchoSize, bytes, bl::kSuccess);
    return answer;
}

}  // namespace

// When the build password cannot be packed, a default-constructed PackedPassword is used.
BootLoader::BootLoader()
    : password_(firmware::packPassword(build::kIspPassword).value_or(firmware::PackedPassword{})),
      code_(chip::kCodeSize, 0),
      codeOption_(standin::kCodeOption) {
    // The chip as it leaves the factory: the reset vector into the boot loader, the firmware,
    // and the boot loader's own version word.
    std::copy(standin::kResetVector.begin(), standin::kResetVector.end(), code_.begin());
    // All code outside the reset vector and this version word starts as zero.
    std::copy(standin::kBootLoaderVersion.begin(), standin::kBootLoaderVersion.end(),
              code_.begin() + image::kBootLoaderVersion);
}

// Only the session flags are reset. code_, codeOption_, blank_ and writeAt_ carry over, so a chip
// erased in one session is still blank in the next.
void BootLoader::enter() {
    active_ = true;
    passwordAccepted_ = false;
    programmed_ = false;
    packetsLeft_ = 0;
}

std::uint16_t BootLoader::checksum(std::size_t start) const {
    // The start is clamped, so a start past the checksummed length sums an empty span.
    const std::size_t from = std::min(start, image::kChecksummedLength);
    return firmware::ImageChecksum(
        std::span(code_).subspan(from, image::kChecksummedLength - from));
}

bool BootLoader::securityBitAllowsRewrite(const Faults& faults) const {
    // Bytes 6 and 7 form a word with the low byte first. A rewrite needs every bit of kSecurityBit
    // set and no locked fault.
    const int word = codeOption_[6] | codeOption_[7] << 8;
    return !faults.codeOptionLocked && (word & chip::kSecurityBit) == chip::kSecurityBit;
}

int BootLoader::startedVersion() const {
    return standin::firmwareVersionOf(code_).value_or(kUnmarkedFirmwareVersion);
}

BootLoader::Outcome BootLoader::handle(const Frame& data, Faults& faults) {
    // After Enable Program every report is code, until the announced count has arrived.
    if (packetsLeft_ > 0) return codePacket(data, faults);
    return command(data, faults);
}

BootLoader::Outcome BootLoader::codePacket(const Frame& data, Faults& faults) {
    // A count of 0 stalls: the report is not accepted. A negative count never stalls, and a
    // positive one counts down; with 2, two packets pass and the third stalls.
    if (faults.stallAfterPackets == 0) return {false, std::nullopt, std::nullopt};
    if (faults.stallAfterPackets > 0) --faults.stallAfterPackets;
    // A packet that would run past the checksummed length is dropped, yet the position and the
    // count still advance.
    if (writeAt_ + data.size() <= image::kChecksummedLength) {
        std::copy(data.begin(), data.end(), code_.begin() + static_cast<long>(writeAt_));
    }
    writeAt_ += data.size();
    --packetsLeft_;
    return {};
}

BootLoader::Outcome BootLoader::command(const Frame& data, Faults& faults) {
    // With bad sync bytes the frame is still accepted, but the next read gives all zeros.
    if (data[1] != bl::kSync1 || data[2] != bl::kSync2) return {true, Frame{}, std::nullopt};
    const std::uint8_t sub = data[3];
    switch (data[0]) {
        case bl::code::kGetFirmwareVersion: {
            Frame answer = echo(data);
            std::copy(standin::kBootLoaderVersion.begin(), standin::kBootLoaderVersion.end(),
                      answer.begin() + bl::kEchoSize);
            if (faults.wrongFamilyVersions > 0) {
                --faults.wrongFamilyVersions;
                answer[5] = 0x02;  // another family's boot loader
            }
            return {true, answer, std::nullopt};
        }
        case bl::code::kComparePassword: {
            // The password is compared from data byte 4 on. A failed compare also withdraws an
            // earlier acceptance.
            bool match = std::equal(password_.begin(), password_.end(), data.begin() + 4);
            if (faults.rejectPasswords > 0) {
                --faults.rejectPasswords;
                match = false;
            }
            passwordAccepted_ = match;
            return {true, marked(data, match), std::nullopt};
        }
        case bl::code::kSetEncryption:
            return {true, marked(data, passwordAccepted_ && data[7] == 0), std::nullopt};
        case bl::code::kEnableErase: {
            // No answer is read right away; the next read tells whether the erase ran.
            const bool erase = passwordAccepted_;
            if (erase) {
                // The start page comes from bytes 4-5 (low byte first) and the page count from
                // byte 6. The end is clamped to the checksummed length.
                const std::size_t start = (data[4] | data[5] << 8) * kErasePage;
                const std::size_t end =
                    std::min(start + data[6] * kErasePage, image::kChecksummedLength);
                // The reset vector into the boot loader is never erased.
                for (std::size_t at = std::max(start, image::kFirstSentByte); at < end; ++at)
                    code_[at] = standin::kErasedByte;
                // The chip counts as blank even when the clamped range was empty.
                blank_ = true;
            }
            return {true, marked(data, erase), std::nullopt};
        }
        case bl::code::kGetChecksum: {
            Frame answer = marked(data, passwordAccepted_, 2);
            if (passwordAccepted_) {
                const std::uint16_t sum =
                    checksum(static_cast<std::size_t>(data[4] | data[5] << 8) * 2);
                answer[6] = static_cast<std::uint8_t>(sum & 0xFF);
                answer[7] = static_cast<std::uint8_t>(sum >> 8);
            }
            return {true, answer, std::nullopt};
        }
        case bl::code::kEnableProgram: {
            const int size = data[4] | data[5] << 8;
            const int count = data[6] | data[7] << 8;
            // Programming starts only on a blank chip, with the exact packet size and a count from
            // 1 to kPacketCount.
            const bool start = passwordAccepted_ && blank_ && size == chip::kPacketSize &&
                               count > 0 && count <= chip::kPacketCount;
            if (start) {
                packetsLeft_ = count;
                // Code is written from kFirstSentByte on, so the reset vector below it is kept.
                writeAt_ = image::kFirstSentByte;
                blank_ = false;
                programmed_ = true;
            }
            return {true, marked(data, start), std::nullopt};
        }
        case bl::code::kReturnUserMode:
            // A chip erased and not programmed again has no firmware to start.
            if (blank_) return {true, std::nullopt, std::nullopt};
            active_ = false;
            return {true, std::nullopt,
                    programmed_ ? std::optional<int>(startedVersion()) : std::nullopt};
        case bl::code::kSetCodeOption: {
            if (sub > 1 || !passwordAccepted_) return {true, marked(data, false), std::nullopt};
            // Half 0 fills option bytes 0-3 and half 1 bytes 4-7. Only half 1 commits
            // pendingOption_, so half 0 must come first.
            std::copy(data.begin() + 4, data.end(), pendingOption_.begin() + 4 * sub);
            if (sub == 0) return {true, marked(data, true), std::nullopt};
            const bool allowed = securityBitAllowsRewrite(faults);
            if (allowed) codeOption_ = pendingOption_;
            return {true, marked(data, allowed), std::nullopt};
        }
        case bl::code::kGetCodeOption: {
            if (sub > 1) return {true, echo(data), std::nullopt};
            Frame answer = echo(data);
            firmware::CodeOption option = codeOption_;
            if (faults.codeOptionLocked)
                option[6] &= static_cast<std::uint8_t>(~chip::kSecurityBit);
            std::copy_n(option.begin() + 4 * sub, 4, answer.begin() + bl::kEchoSize);
            return {true, answer, std::nullopt};
        }
        default:
            // Unknown commands are answered with a plain echo.
            return {true, echo(data), std::nullopt};
    }
}

}  // namespace tq58n::emulator
