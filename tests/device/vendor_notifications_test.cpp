// The mouse's own input reports: what the decoders accept and take from the literal bytes, and
// the bytes the encoders give.

#include "device/vendor_notifications.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq58n::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A status report with the checksum in its last byte: level, X, Y, profile, flags, page value.
Bytes status(std::uint8_t level, std::uint8_t x, std::uint8_t y, std::uint8_t profile,
             std::uint8_t flags = 0, std::uint16_t value = 0, std::uint8_t deviceType = 3) {
    // Byte 11 holds the device type the decoder checks. The default 3 is accepted, and the cases
    // pass other values to see them rejected.
    Bytes report = {11,
                    12,
                    level,
                    x,
                    y,
                    profile,
                    flags,
                    static_cast<std::uint8_t>(value),
                    static_cast<std::uint8_t>(value >> 8),
                    0,
                    0,
                    deviceType,
                    0,
                    0,
                    0,
                    0};
    std::uint8_t sum = 0;
    // The checksum is the XOR of bytes 1 through 14, leaving out byte 0 and the checksum byte
    // itself; for the window request below this comes to 13 ^ 1 ^ 3.
    for (std::size_t i = 1; i + 1 < report.size(); ++i) sum ^= report[i];
    report.back() = sum;
    return report;
}

TEST(VendorNotifications, StatusReportsAreCheckedAndRangeChecked) {
    struct Case {
        const char* what;
        Bytes report;
        std::optional<StatusReport> decoded;
    };
    // Flipping the low bit of the checksum is enough to get the report rejected.
    Bytes badChecksum = status(1, 40, 40, 0);
    badChecksum.back() ^= 1;
    const Bytes full = status(1, 40, 41, 2, 0x80, 0x1234);
    // The cases show that a level of 5 reads as 4 and 0x0B reads as 3, that profile 0x83 reads as
    // 3 while 5 and 7 are refused, and that flag 0x80 sets the boolean. The window request has a
    // valid checksum and device type but 13 in byte 1 instead of 12.
    const Case cases[] = {
        {"all fields", full, StatusReport{1, 40, 41, 2, true, 0x1234}},
        {"level 5 counts as 4", status(5, 20, 20, 0), StatusReport{4, 20, 20, 0, false, 0}},
        {"bits above the level and profile are ignored", status(0x0B, 20, 20, 0x83),
         StatusReport{3, 20, 20, 3, false, 0}},
        {"profile 4 is the last", status(0, 20, 20, 4), StatusReport{0, 20, 20, 4, false, 0}},
        {"profile 5 does not exist", status(0, 20, 20, 5), std::nullopt},
        {"profile 7 does not exist", status(0, 20, 20, 7), std::nullopt},
        {"bad checksum", badChecksum, std::nullopt},
        {"other device type", status(0, 20, 20, 0, 0, 0, 2), std::nullopt},
        {"cut before the device type", Bytes(full.begin(), full.begin() + 11), std::nullopt},
        {"window request",
         {11, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 13 ^ 1 ^ 3},
         std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeStatusReport(c.report), c.decoded);
    }
}

TEST(VendorNotifications, EncodersWriteTheMousesBytes) {
    // The encoder must give exactly the bytes the status helper builds, with the value's low byte
    // first.
    const NotificationReport report = encodeStatusReport({2, 44, 45, 3, false, 0x2000});
    EXPECT_EQ(Bytes(report.begin(), report.end()), status(2, 44, 45, 3, 0, 0x2000));

    const NotificationReport window = encodeWindowRequest();
    EXPECT_EQ(Bytes(window.begin(), window.end()),
              (Bytes{11, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 13 ^ 1 ^ 3}));
    EXPECT_TRUE(isWindowRequest(window));

    // A tilt of -3 comes out as 0xFD in byte 9, its two's-complement byte, and the held touch as 1
    // in byte 2.
    const NotificationReport tilt = encodeTiltTouch({true, -3});
    EXPECT_EQ(Bytes(tilt.begin(), tilt.end()),
              (Bytes{11, 11, 1, 0, 0, 0, 0, 0, 0, 0xFD, 0, 0, 0, 0, 0, 0}));
}

TEST(VendorNotifications, TiltAndTouchNeedTheirTiltByte) {
    const Bytes tilt = {11, 11, 0, 0, 0, 0, 0, 0, 0, 0x02};
    EXPECT_TRUE(isTiltTouch(tilt));
    ASSERT_TRUE(decodeTiltTouch(tilt).has_value());
    EXPECT_EQ(decodeTiltTouch(tilt)->tilt, 2);
    EXPECT_FALSE(decodeTiltTouch(tilt)->touchHeld);

    // Nine bytes stop just short of the tilt byte at index 9.
    const Bytes cut(tilt.begin(), tilt.begin() + 9);
    EXPECT_TRUE(isTiltTouch(cut)) << "recognised by bytes 0 and 1 alone";
    EXPECT_FALSE(decodeTiltTouch(cut).has_value());
    // Both are rejected: one byte is too short, and the other starts with 0 instead of 11.
    EXPECT_FALSE(isTiltTouch(Bytes{11}));
    EXPECT_FALSE(isTiltTouch(Bytes{0, 11, 0, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace tq58n::device
