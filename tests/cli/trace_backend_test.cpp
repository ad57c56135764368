/*
 * Tests that TraceBackend, wrapped around another HID backend, writes one line per feature report:
 * "> " and the bytes of a sent request, "< " and the bytes of a received answer, each byte as two
 * hex digits with single spaces between. A failed report keeps its direction and adds the system's
 * error text. The second test reaches the trace through DeviceLink over a fake backend whose reads
 * and writes fail with EPIPE. The last two tests check the no-device messages built from open
 * failures and from product nodes this user may not open.
 */
#include "cli/trace_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "cli/verbs.h"
#include "device/counting_sleeper.h"
#include "device/device_link.h"
#include "device/fake_hid_backend.h"
#include "emulator/virtual_hid_backend.h"

namespace tq58n::cli {
namespace {

TEST(TraceBackend, WritesEveryFeatureReportBothWays) {
    emulator::VirtualHidBackend inner(false);
    const std::string path = inner.addMouse(std::make_shared<emulator::VirtualMouse>());
    std::ostringstream out;
    TraceBackend trace(inner, out);

    auto handle = trace.open(path);
    ASSERT_NE(handle, nullptr);
    // Nine bytes, so the request line below reads exactly "00 05 01 34 12 00 56 12 66".
    const std::vector<std::uint8_t> request = {0, 5, 1, 0x34, 0x12, 0, 0x56, 0x12, 0x66};
    EXPECT_TRUE(handle->setFeature(request));
    std::vector<std::uint8_t> answer(9, 0);
    EXPECT_TRUE(handle->getFeature(answer));

    std::istringstream lines(out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "> 00 05 01 34 12 00 56 12 66");
    EXPECT_EQ(second.substr(0, 2), "< ");
    // Nine bytes at two hex digits each with one space between gives 2 + 9 * 3 - 1 = 28
    // characters, whatever the virtual mouse answers.
    EXPECT_EQ(second.size(), 2u + 9 * 3 - 1);
}

// The operating system's reason for a failed report reaches the trace line of that report.
TEST(TraceBackend, AFailedReportCarriesTheSystemsReason) {
    constexpr const char* kPath = "/dev/hidraw3";
    device::testing::FakeHidBackend inner;
    auto& mouse = inner.add(device::testing::mouseDevice(kPath));
    mouse.writesFail = true;
    mouse.readsFail = true;
    mouse.failure = EPIPE;
    std::ostringstream out;
    TraceBackend trace(inner, out);
    device::testing::CountingSleeper sleeper;
    device::DeviceLink link(trace, sleeper);

    device::FeatureReport request{0, 5, 1, 0x34, 0x12, 0, 0x56, 0x12, 0};
    device::FeatureReport answer{};
    // With wait 0 and both directions failing the exchange ends NotReady, and the trace's first
    // line is a failed read carrying EPIPE's text.
    EXPECT_EQ(link.TransactByPath(request, answer, kPath, 0), device::ExchangeOutcome::NotReady);
    // From here only writes fail, so the trace's last line is the refused request with its bytes
    // and the reason.
    mouse.readsFail = false;
    // Without an answer to wait for, the refused request is what tells that it never arrived.
    EXPECT_EQ(link.TransactByPath(request, answer, kPath, -1), device::ExchangeOutcome::NotSent);

    std::istringstream lines(out.str());
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "< (failed: Broken pipe)");
    EXPECT_EQ(all.back(), "> 00 05 01 34 12 00 56 12 66 (failed: Broken pipe)");
}

TEST(NoMouseMessage, NamesTheSystemsReasonAndForLackOfRightsTheUdevSection) {
    using device::HidStatus;
    // No open failures at all gives no message.
    EXPECT_EQ(openFailureMessage({}, false), std::nullopt);

    // rfind at position 0 checks that the message starts with this text; EACCES adds the udev
    // hint.
    const auto denied =
        openFailureMessage({{"/dev/hidraw3", HidStatus::failed(EACCES)}}, false).value_or("");
    EXPECT_EQ(denied.rfind("No device !! permission denied on /dev/hidraw3: see the README's "
                           "udev section. ",
                           0),
              0u)
        << denied;

    // Only the first path and its reason are named, so the second node's EACCES brings no udev
    // hint here.
    EXPECT_EQ(openFailureMessage({{"/dev/hidraw3", HidStatus::failed(EBUSY)},
                                  {"/dev/hidraw4", HidStatus::failed(EACCES)}},
                                 false),
              "No device !! device or resource busy on /dev/hidraw3.");
}

TEST(NoMouseMessage, GivesTheRuleLineForEachClosedProductOnce) {
    // Two nodes share product 0x00D5, so its rule line must appear once; all three paths are still
    // listed in order.
    const std::string message = closedNodesMessage(
        {{"/dev/hidraw3", 0x00D5}, {"/dev/usb/hiddev0", 0x00D5}, {"/dev/hidraw7", 0x0024}}, 0x0C45);
    // The text up to the first ". " is the first sentence, which lists the paths.
    EXPECT_EQ(message.substr(0, message.find(". ")),
              "No device !! A device of the mouse's maker is plugged in, but this user may not "
              "open /dev/hidraw3, /dev/usb/hiddev0, /dev/hidraw7");
    EXPECT_THAT(message, ::testing::EndsWith("\nThe udev rule line that opens 0c45:00d5:\n" +
                                             platform::udevRuleLine(0x0C45, 0x00D5) +
                                             "\nThe udev rule line that opens 0c45:0024:\n" +
                                             platform::udevRuleLine(0x0C45, 0x0024)));
}

}  // namespace
}  // namespace tq58n::cli
