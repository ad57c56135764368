// The programming component driving the virtual mouse's boot loader: a full programming run,
// each check of the family routine, and the start checks.

#include <gtest/gtest.h>

#include "firmware/isp_status.h"
#include "firmware/programmer_rig.h"

namespace tq58n::firmware {
namespace {

using test::ProgrammerRig;

// Drops the 256-byte header, leaving the code bytes in the order they take in the mouse's program
// memory.
std::vector<std::uint8_t> codeOf(const std::vector<std::uint8_t>& image) {
    return {image.begin() + 256, image.end()};
}

// The mouse starts at firmware 24 and is programmed with a version-27 image; success means kOk,
// progress 100, the mouse out of its boot loader and reporting 27.
TEST(IspProgrammer, ProgramsTheVirtualMouseAndRestartsItWithTheNewFirmware) {
    ProgrammerRig rig;
    auto mouse = rig.plug(rig.oldFirmware());
    const auto image = standin::makeImage(27);

    EXPECT_EQ(rig.program(image), status::kOk);
    EXPECT_EQ(rig.programmer.GetProgress(), 100);
    EXPECT_FALSE(mouse->inBootLoader());
    EXPECT_EQ(mouse->firmwareVersion(), 27);
    const auto code = codeOf(image);
    const auto programmed = mouse->programMemory();
    // Only the first 0x5000 code bytes are compared; the packet test below shows that the transfer
    // ends exactly there.
    EXPECT_TRUE(std::equal(code.begin(), code.begin() + 0x5000, programmed.begin()));
    EXPECT_EQ(mouse->codeOption(), standin::kCodeOption);
    // Erase wait (100 x 30 ms) and the settle, answer and device waits, all through the sleeper.
    EXPECT_GE(rig.sleeper.total, 3000 + 200 + 500);

    // The mouse answers the configuration commands again, with its new version.
    ASSERT_FALSE(rig.discovery.FindMouse().empty());
    // FindMouse has to find the restarted mouse before the connection's identity can show the new
    // version.
    EXPECT_EQ(rig.connection.identity().firmwareVersion, 27);
}

TEST(IspProgrammer, EveryCodePacketAndNothingElseIsSentAfterEnableProgram) {
    ProgrammerRig rig;
    auto mouse = rig.plug(rig.oldFirmware());
    ASSERT_EQ(rig.program(), status::kOk);
    const auto requests = mouse->traffic().requests();
    // r[1] holds each recorded request's command code; the search stops at the first Enable
    // Program.
    const auto enable = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
        return r[1] == bootloader::code::kEnableProgram;
    });
    ASSERT_NE(enable, requests.end());
    // Compared byte for byte, byte 0 included.
    const std::vector<std::uint8_t> expectedEnable{0, 0x05, 0xAA, 0x55, 0, 8, 0, 0xFE, 0x09};
    EXPECT_EQ(*enable, expectedEnable);
    const auto code = codeOf(standin::makeImage());
    // Packet i must carry code bytes 16 + 8i to 23 + 8i after its first byte: packet 0 starts at
    // 16, packet 2557 at 16 + 20456 = 20472, so the 2558 packets end at 16 + 2558 * 8 = 0x5000.
    for (int i : {0, 1, 2557}) {
        const auto& packet = *(enable + 1 + i);
        EXPECT_TRUE(std::equal(packet.begin() + 1, packet.end(), code.begin() + 16 + 8 * i)) << i;
    }
    // The next request after the last packet is the code option query.
    EXPECT_EQ((*(enable + 1 + 2558))[1], bootloader::code::kGetCodeOption);
}

// Each case runs on a fresh rig and mouse; a check that stops the routine must leave progress at
// 0, program memory untouched and the mouse still in its boot loader.
TEST(IspProgrammer, BootLoaderChecksStopTheRoutine) {
    struct Case {
        const char* what;
        emulator::Faults faults;
        BootLoaderVersion imageVersion;
        std::string password;
        int status;
    };
    // The last case sends the same password as the first two, so its rejection comes from the
    // rejectPasswords fault alone, while "12345678" is rejected on its own.
    emulator::Faults wrongFamily;
    wrongFamily.wrongFamilyVersions = 1;
    emulator::Faults refused;
    refused.rejectPasswords = 1;
    const BootLoaderVersion right = standin::kBootLoaderVersion;
    const Case cases[] = {
        {"another family's boot loader", wrongFamily, right, "40617392", status::kWrongFamily},
        {"image for another boot-loader version",
         {},
         {0x00, 0x03, 0x00, 0x01},
         "40617392",
         status::kVersionMismatch},
        {"wrong password", {}, right, "12345678", status::kPasswordRejected},
        {"password refused", refused, right, "40617392", status::kPasswordRejected},
    };
    for (const Case& c : cases) {
        ProgrammerRig rig;
        auto mouse = rig.plug(rig.oldFirmware());
        mouse->setFaults(c.faults);
        auto image = standin::makeImage();
        // Writes the case's boot-loader version into the code at kBootLoaderVersion, past the
        // 256-byte header; only the second case differs from the right version.
        std::copy(c.imageVersion.begin(), c.imageVersion.end(),
                  image.begin() + 256 + image::kBootLoaderVersion);
        // Copied before programming so that any erase shows up as a difference.
        const auto before = mouse->programMemory();

        EXPECT_EQ(rig.program(image, c.password), c.status) << c.what;
        EXPECT_EQ(rig.programmer.GetProgress(), 0) << c.what;
        EXPECT_EQ(mouse->programMemory(), before) << c.what << ": nothing may be erased";
        EXPECT_TRUE(mouse->inBootLoader()) << c.what;
    }
}

// The mouse keeps its code option locked and the image's code option byte is inverted so it cannot
// match; the run must report kSecurityBitSet without sending Set Code Option, yet still checksum
// and leave the boot loader with the new firmware.
TEST(IspProgrammer, SecurityBitClearKeepsTheCodeOptionButStillFinishes) {
    ProgrammerRig rig;
    auto mouse = rig.plug(rig.oldFirmware());
    emulator::Faults locked;
    locked.codeOptionLocked = true;
    mouse->setFaults(locked);
    auto image = standin::makeImage();
    image[256 + image::kCodeOption] ^= 0xFF;  // a code option the mouse does not have yet
    const CodeOption before = mouse->codeOption();

    EXPECT_EQ(rig.program(image), status::kSecurityBitSet);
    EXPECT_EQ(mouse->codeOption(), before);
    const auto requests = mouse->traffic().requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r[1] == bootloader::code::kSetCodeOption; }),
              0);
    // Checksum and Return User Mode still ran.
    EXPECT_FALSE(mouse->inBootLoader());
    EXPECT_EQ(mouse->firmwareVersion(), standin::kFirmwareVersion);
}

// With the mouse stalling after 100 packets, the expected progress is 50 + (100 * 99 / 2558) / 2 =
// 50 + (9900 / 2558) / 2 = 50 + 3 / 2 = 51 in integer arithmetic.
TEST(IspProgrammer, StalledTransferStopsWithThePacketStatus) {
    ProgrammerRig rig;
    auto mouse = rig.plug(rig.oldFirmware());
    emulator::Faults stall;
    stall.stallAfterPackets = 100;
    mouse->setFaults(stall);
    EXPECT_EQ(rig.program(), status::kPacketFailed);
    EXPECT_EQ(rig.programmer.GetProgress(), 50 + (100 * 99 / 2558) / 2);
    EXPECT_TRUE(mouse->inBootLoader());
}

// Records the component's progress each time a report goes out.
class ProgressProbe final : public device::HidBackend {
public:
    // The probe holds a reference to the test's pointer, not a copy: the IspProgrammer needs the
    // probe as its backend before it exists, so the test fills the pointer in afterwards and each
    // report reads its current value.
    ProgressProbe(device::HidBackend& inner, const Programmer*& programmer)
        : inner_(inner), programmer_(programmer) {}
    std::vector<device::HidInterfaceInfo> enumerate() override { return inner_.enumerate(); }
    // A failed open is handed back unchanged; a successful one is wrapped so that its feature
    // reports pass through the probe.
    device::HidOpenResult open(const std::string& path) override {
        auto handle = inner_.open(path);
        if (!handle) return handle;
        // take() moves the handle out of the result into the wrapper, which then owns it.
        return device::HidOpenResult(std::make_unique<Handle>(handle.take(), *this));
    }
    std::optional<std::vector<std::uint8_t>> indexedString(const std::string& path,
                                                           int index) override {
        return inner_.indexedString(path, index);
    }
    std::unique_ptr<device::InputSubscription> subscribeVendorInput(
        device::InputReportHandler handler) override {
        return inner_.subscribeVendorInput(std::move(handler));
    }
    device::DeviceLockResult lockDevice(const std::string& path,
                                        const device::LockWait& wait) override {
        return inner_.lockDevice(path, wait);
    }
    std::vector<int> seen;  // written by the worker only, read after it finished

private:
    // Forwards every call to the wrapped handle, with recording added only to setFeature; it keeps
    // a reference to its probe, which must outlive it.
    struct Handle final : device::HidHandle {
        Handle(std::unique_ptr<device::HidHandle> wrapped, ProgressProbe& owner)
            : inner(std::move(wrapped)), probe(owner) {}
        std::optional<int> featureReportLength() override { return inner->featureReportLength(); }
        device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
            // Progress is read before the report is forwarded, so each entry is the value at the
            // moment the report goes out; while the pointer is null nothing is recorded.
            if (probe.programmer_) probe.seen.push_back(probe.programmer_->GetProgress());
            return inner->setFeature(report);
        }
        device::HidStatus getFeature(std::span<std::uint8_t> report) override {
            return inner->getFeature(report);
        }
        void cancel() override { inner->cancel(); }
        std::unique_ptr<device::HidHandle> inner;
        ProgressProbe& probe;
    };
    device::HidBackend& inner_;
    const Programmer*& programmer_;
};

TEST(IspProgrammer, ProgressRunsToFiftyDuringEraseDropsToZeroAndClimbsFromFifty) {
    test::VirtualRig rig;
    emulator::VirtualMouseConfig old;
    old.firmwareVersion = 24;
    rig.plug(old);
    // Null until the programmer exists, so reports sent while it is being built are not read
    // through it.
    const Programmer* watched = nullptr;
    ProgressProbe probe(rig.backend, watched);
    IspProgrammer programmer(probe, rig.sleeper);
    watched = &programmer;
    const UpgradeSettings settings;
    ASSERT_TRUE(programmer.SetChipName(settings.chipName));
    ASSERT_TRUE(programmer.SetVendorId(settings.vendorId));
    ASSERT_TRUE(programmer.SetProductId(settings.productId));
    ASSERT_TRUE(programmer.LoadFirmwareImage(standin::makeImage()));
    ASSERT_TRUE(programmer.SetPassword(settings.password));
    ASSERT_EQ(programmer.StartProgramming(), 0);
    programmer.wait();
    // Cleared after wait(), so later reports on the probe's handles add nothing.
    watched = nullptr;

    const std::vector<int>& seen = probe.seen;
    // The first 50 marks the end of the erase wait.
    const auto drop = std::find(seen.begin(), seen.end(), 50);
    ASSERT_NE(drop, seen.end()) << "the erase wait reaches 50";
    // After the erase: the blank check at 50, Enable Program at 0, the first packet still at 0,
    // then 50 to 99 while the code goes out, then 100 for the code option and the checksum.
    const auto enable = std::find(drop, seen.end(), 0);
    ASSERT_NE(enable, seen.end());
    EXPECT_TRUE(std::all_of(drop, enable, [](int p) { return p == 50; }));
    EXPECT_EQ(*(enable + 1), 0);
    EXPECT_EQ(*(enable + 2), 50);
    EXPECT_TRUE(std::is_sorted(enable + 2, seen.end()));
    EXPECT_EQ(seen.back(), 100);
    // enable + 1 is packet 0, so enable + 2558 is packet 2557, the last of the 2558.
    EXPECT_EQ(*(enable + 2558), 99);  // before the last packet
}

// Each case stops in StartProgramming, which returns the status that GetStatus then reports;
// IsFinished stays false because no run began. The second case uses another vendor id with the
// right product id.
TEST(IspProgrammer, StartChecks) {
    struct Case {
        const char* what;
        std::uint16_t vendor;
        std::uint16_t product;
        bool image;
        int status;
    };
    const UpgradeSettings settings;
    const Case cases[] = {
        {"no mouse with these ids", settings.vendorId, 0x1234, true, status::kNoDevice},
        {"other maker", 0x046D, settings.productId, true, status::kNoDevice},
        {"no image loaded", settings.vendorId, settings.productId, false, status::kImageUnusable},
    };
    for (const Case& c : cases) {
        ProgrammerRig rig;
        rig.plug(rig.oldFirmware());
        ASSERT_TRUE(rig.programmer.SetChipName("SN8F2288"));
        ASSERT_TRUE(rig.programmer.SetVendorId(c.vendor));
        ASSERT_TRUE(rig.programmer.SetProductId(c.product));
        if (c.image) {
            ASSERT_TRUE(rig.programmer.LoadFirmwareImage(standin::makeImage()));
        }
        ASSERT_TRUE(rig.programmer.SetPassword("40617392"));
        EXPECT_EQ(rig.programmer.StartProgramming(), c.status) << c.what;
        EXPECT_EQ(rig.programmer.GetStatus(), c.status) << c.what;
        EXPECT_FALSE(rig.programmer.IsFinished()) << c.what;
    }
}

// Each refused setter leaves its own status behind: ids of zero and an unknown chip are refused,
// and a password with a non-digit fails the digit rule.
TEST(IspProgrammer, SetupFailuresSetTheirStatus) {
    ProgrammerRig rig;
    IspProgrammer& p = rig.programmer;
    EXPECT_FALSE(p.SetVendorId(0));
    EXPECT_EQ(p.GetStatus(), status::kNoVendorId);
    EXPECT_FALSE(p.SetProductId(0));
    EXPECT_EQ(p.GetStatus(), status::kNoProductId);
    EXPECT_FALSE(p.SetChipName("SN8F9999"));
    EXPECT_EQ(p.GetStatus(), status::kUnknownChip);
    EXPECT_FALSE(p.SetPassword("4061739x"));
    EXPECT_EQ(p.GetStatus(), status::kBadPassword);
    // The refused password stays refused when programming starts.
    EXPECT_EQ(p.StartProgramming(), status::kBadPassword);
}

// Two mice with the settings' ids are plugged; both must be found, in the order of rig.paths, and
// nothing else.
TEST(IspProgrammer, SearchTakesOnlyTheInterfaceWithTheNineByteFeatureReport) {
    test::VirtualRig rig;  // also has another maker's mouse with a 9-byte feature report
    rig.plug();
    rig.plug();
    const UpgradeSettings settings;
    const auto found = searchIspDevices(rig.backend, settings.vendorId, settings.productId);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, rig.paths[0]);
    EXPECT_EQ(found[1].path, rig.paths[1]);
}

}  // namespace
}  // namespace tq58n::firmware
