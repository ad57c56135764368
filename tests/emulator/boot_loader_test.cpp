// The virtual mouse's boot loader on the wire: entering it, echoes and markers, the password
// guard, erase and blank check, programming, the code option's security bit, and the firmware
// version after Return User Mode (kept by the state file).

#include <gtest/gtest.h>

#include <filesystem>

#include "build_config.h"
#include "emulator/state_file.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/wire.h"
#include "firmware/isp_password.h"
#include "firmware/stand_in_image.h"
#include "support/scratch_dir.h"

namespace tq58n::emulator {
namespace {

using Frame = firmware::bootloader::Frame;

// Drives a virtual mouse's boot loader through feature reports. Each test starts from a mouse
// configured at firmware version 24, which SetUp has already switched into the boot loader. The
// fixture's helpers put an 8-byte frame into a feature report behind a zero first byte and read
// answers back the same way. They also chain the steps of an upgrade: log in, erase, program, then
// return to user mode with command 0x07. Tests check what each step allows and refuses, and how
// the state file and a HID backend's enumeration reflect where the mouse ends up.
class BootLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualMouseConfig config;
        config.firmwareVersion = 24;
        mouse = std::make_shared<VirtualMouse>(config);
        // The enter-ISP frame goes out through send like any other frame; the assertion after it
        // proves the switch, so every test begins inside the boot loader.
        ASSERT_TRUE(send(firmware::bootloader::kEnterIsp));
        ASSERT_TRUE(mouse->inBootLoader());
    }

    // Byte 0 of the report stays zero and the frame fills the bytes after it, matching the 9-byte
    // feature report the boot loader device is enumerated with.
    bool send(const Frame& data) {
        device::FeatureReport report{};
        std::copy(data.begin(), data.end(), report.begin() + 1);
        return mouse->setFeature(report);
    }
    // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function returning a
    // value; a failed read still yields an all-zero frame.
    Frame read() {
        device::FeatureReport report{};
        EXPECT_TRUE(mouse->getFeature(report));
        Frame data{};
        std::copy(report.begin() + 1, report.end(), data.begin());
        return data;
    }
    Frame exchange(std::uint8_t code, std::uint8_t sub = 0, std::uint8_t a0 = 0,
                   std::uint8_t a1 = 0, std::uint8_t a2 = 0, std::uint8_t a3 = 0) {
        EXPECT_TRUE(send(firmware::bootloader::command(code, sub, a0, a1, a2, a3)));
        return read();
    }
    // A success answer fills bytes 4 onward with 0xFA; with bytes set to 2 only bytes 4 and 5 are
    // checked, leaving bytes 6 and 7 free for the checksum that checksumOf reads.
    static bool success(const Frame& answer, int bytes = 4) {
        return std::all_of(answer.begin() + 4, answer.begin() + 4 + bytes,
                           [](std::uint8_t b) { return b == 0xFA; });
    }
    // Low byte first: answer[6] = 0x38 and answer[7] = 0xA1 give 0xA138; the shift binds tighter
    // than |, so no parentheses are needed.
    static int checksumOf(const Frame& answer) { return answer[6] | answer[7] << 8; }

    void logIn() {
        // The packed password is dereferenced unchecked, so the build's password must pack; its
        // four bytes travel as the command's four argument bytes.
        const auto pw = *firmware::packPassword(build::kIspPassword);
        ASSERT_TRUE(success(exchange(0x02, 0, pw[0], pw[1], pw[2], pw[3])));
    }
    void erase() {
        // Sent and read separately instead of through exchange, so that a failed send stops the
        // test at once.
        ASSERT_TRUE(send(firmware::bootloader::command(0x04, 0, 0, 0, 0x50)));
        ASSERT_TRUE(success(read()));
    }
    void programAll(const std::vector<std::uint8_t>& code) {
        // The last two arguments, read low byte first, are 0x09FE = 2558, the packet count the
        // loop below sends.
        ASSERT_TRUE(success(exchange(0x05, 0, 8, 0, 0xFE, 0x09)));
        // Each packet is a raw 8-byte frame with no command wrapper, and no answer is read; packet
        // i carries code bytes 16 + 8i to 23 + 8i, so the last ends at byte 20479 and the first 16
        // code bytes are never sent.
        for (int i = 0; i < 2558; ++i) {
            Frame packet{};
            std::copy_n(code.begin() + 16 + 8 * i, 8, packet.begin());
            ASSERT_TRUE(send(packet));
        }
    }

    // Shared so the same mouse can be handed to a backend and later replaced by one loaded from a
    // state file.
    std::shared_ptr<VirtualMouse> mouse;
};

TEST_F(BootLoaderTest, AnswersEchoTheCommandAndTheVersionWord) {
    const Frame answer = exchange(0x01);
    EXPECT_EQ(answer, (Frame{0x01, 0xAA, 0x55, 0x00, 0x00, 0x03, 0x00, 0x00}));
    // The configuration commands get no answer from the boot loader.
    EXPECT_TRUE(mouse->setFeature(test::request(0, 0)));
    // The configuration request left no answer behind, so the read returns an all-zero frame.
    EXPECT_EQ(read(), Frame{});
}

TEST_F(BootLoaderTest, NothingChangesTheChipBeforeThePassword) {
    // Taken before any command, so the final comparison catches a change made by any of the
    // refused commands.
    const auto before = mouse->programMemory();
    EXPECT_FALSE(success(exchange(0x03)));
    ASSERT_TRUE(send(firmware::bootloader::command(0x04, 0, 0, 0, 0x50)));
    EXPECT_FALSE(success(read()));
    EXPECT_FALSE(success(exchange(0x02, 0, 1, 2, 3, 4)));  // a wrong password
    EXPECT_FALSE(success(exchange(0x05, 0, 8, 0, 0xFE, 0x09)));
    EXPECT_EQ(mouse->programMemory(), before);
}

TEST_F(BootLoaderTest, EraseGivesTheBlankChecksumAndProgrammingNeedsABlankChip) {
    logIn();
    EXPECT_FALSE(success(exchange(0x05, 0, 8, 0, 0xFE, 0x09))) << "not erased yet";
    erase();
    const Frame blank = exchange(0x06);
    EXPECT_TRUE(success(blank, 2));
    EXPECT_EQ(checksumOf(blank), 0xA138);

    const auto image = firmware::standin::makeImage(30);
    // The code starts after the image's first 256 bytes; programAll then skips 16 more.
    const std::vector<std::uint8_t> code(image.begin() + 256, image.end());
    programAll(code);
    // A checksum other than the blank one shows the packets reached program memory.
    EXPECT_EQ(checksumOf(exchange(0x06)), 0xDECA);
    EXPECT_FALSE(success(exchange(0x05, 0, 8, 0, 0xFE, 0x09))) << "programmed, not blank";

    ASSERT_TRUE(send(firmware::bootloader::command(0x07)));
    EXPECT_FALSE(mouse->inBootLoader());
    // The version now comes from the programmed image, 30, not from the configured 24.
    EXPECT_EQ(mouse->firmwareVersion(), 30);
}

TEST_F(BootLoaderTest, ErasedChipWithoutCodeStaysInTheBootLoader) {
    logIn();
    erase();
    ASSERT_TRUE(send(firmware::bootloader::command(0x07)));
    // After an erase there is no code to return to, so 0x07 leaves the mouse in its boot loader
    // with its configured version.
    EXPECT_TRUE(mouse->inBootLoader());
    EXPECT_EQ(mouse->firmwareVersion(), 24);
}

TEST_F(BootLoaderTest, CodeOptionIsRewrittenOnlyWhileTheSecurityBitAllows) {
    logIn();
    const Frame option0 = exchange(0x09, 0);
    const Frame option1 = exchange(0x09, 1);
    // Bit 0x02 of byte 6 in the sub-1 read is the security bit, set on a fresh mouse so the option
    // may be rewritten.
    EXPECT_EQ(option1[6] & 0x02, 0x02);
    EXPECT_TRUE(success(exchange(0x08, 0, 1, 2, 3, 4)));
    // Sub 0 fills the option's first four bytes and sub 1 its last four; 0x02 in the third byte
    // keeps the security bit set.
    EXPECT_TRUE(success(exchange(0x08, 1, 5, 6, 0x02, 0)));
    EXPECT_EQ(mouse->codeOption(), (firmware::CodeOption{1, 2, 3, 4, 5, 6, 0x02, 0}));

    Faults locked;
    locked.codeOptionLocked = true;
    // The locked fault clears the reported bit; the sub-0 write below still answers success, yet
    // the final check shows neither half changed.
    mouse->setFaults(locked);
    EXPECT_EQ(exchange(0x09, 1)[6] & 0x02, 0);
    EXPECT_TRUE(success(exchange(0x08, 0, 9, 9, 9, 9)));
    EXPECT_FALSE(success(exchange(0x08, 1, 9, 9, 9, 9)));
    EXPECT_EQ(mouse->codeOption(), (firmware::CodeOption{1, 2, 3, 4, 5, 6, 0x02, 0}));
    (void)option0;
}

TEST_F(BootLoaderTest, StateFileKeepsTheUpgradedFirmwareVersion) {
    logIn();
    erase();
    const auto image = firmware::standin::makeImage(31);
    programAll({image.begin() + 256, image.end()});
    ASSERT_TRUE(send(firmware::bootloader::command(0x07)));

    test::ScratchDir dir;
    const std::string path = (dir.path() / "m.state").string();
    // An empty error text means the save succeeded; version 31 must survive the round trip.
    ASSERT_EQ(saveVirtualMouse(*mouse, path), "");
    const LoadResult loaded = loadVirtualMouse(path);
    ASSERT_TRUE(loaded.mouse) << loaded.error;
    EXPECT_EQ(loaded.mouse->firmwareVersion(), 31);
}

// The mouse's and the boot loader's interfaces as a backend enumerates them.
struct Presented {
    bool mouse = false;
    bool bootLoader = false;
};
// The mouse's interface is recognised by product id alone, the boot loader's by vendor and product
// id, and the boot loader's 9-byte feature report length is checked as it is found.
Presented presented(VirtualHidBackend& backend) {
    Presented seen;
    for (const auto& info : backend.enumerate()) {
        if (info.productId == kVirtualMouseProductId) seen.mouse = true;
        if (info.vendorId == 0x0C45 && info.productId == 0x7300) {
            seen.bootLoader = true;
            EXPECT_EQ(info.featureReportLength, 9);
        }
    }
    return seen;
}

// After the enter-ISP report the boot loader answers on the mouse's own interface; only a mouse
// powered up while its boot loader runs (an upgrade cut off) comes up as the boot loader device.
TEST_F(BootLoaderTest, AMousePluggedInAgainInItsBootLoaderPresentsTheBootLoader) {
    VirtualHidBackend backend(false);
    backend.addMouse(mouse);
    // Entering ISP in SetUp does not change how the mouse enumerates.
    EXPECT_FALSE(mouse->presentsBootLoader());
    EXPECT_TRUE(presented(backend).mouse);

    logIn();
    erase();
    mouse->unplug();
    // Replugging after the erase powers the mouse up inside its boot loader with no code, which is
    // how an interrupted upgrade looks.
    mouse->plug();
    EXPECT_TRUE(mouse->presentsBootLoader());
    const Presented cutOff = presented(backend);
    EXPECT_FALSE(cutOff.mouse);
    EXPECT_TRUE(cutOff.bootLoader);

    // The state file keeps it so: the next run finds the boot loader.
    test::ScratchDir dir;
    const std::string path = (dir.path() / "m.state").string();
    ASSERT_EQ(saveVirtualMouse(*mouse, path), "");
    const LoadResult loaded = loadVirtualMouse(path);
    ASSERT_TRUE(loaded.mouse) << loaded.error;
    EXPECT_TRUE(loaded.mouse->inBootLoader());
    EXPECT_TRUE(loaded.mouse->presentsBootLoader());

    // Programmed and returned to user mode, it is the mouse again, and stays so when saved.
    mouse = loaded.mouse;
    VirtualHidBackend again(false);
    again.addMouse(mouse);
    logIn();
    erase();
    const auto image = firmware::standin::makeImage(31);
    programAll({image.begin() + 256, image.end()});
    ASSERT_TRUE(send(firmware::bootloader::command(0x07)));
    EXPECT_FALSE(mouse->presentsBootLoader());
    const Presented back = presented(again);
    EXPECT_TRUE(back.mouse);
    EXPECT_FALSE(back.bootLoader);
    ASSERT_EQ(saveVirtualMouse(*mouse, path), "");
    const LoadResult reloaded = loadVirtualMouse(path);
    ASSERT_TRUE(reloaded.mouse) << reloaded.error;
    EXPECT_FALSE(reloaded.mouse->inBootLoader());
    EXPECT_EQ(reloaded.mouse->firmwareVersion(), 31);
}

}  // namespace
}  // namespace tq58n::emulator
