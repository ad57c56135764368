// The virtual mice as HID interfaces: enumeration, opening, string 199 and vendor input.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "build_config.h"
#include "emulator/virtual_hid_backend.h"
#include "wire.h"

namespace tq58n::test {
namespace {

using device::HidInterfaceInfo;
using emulator::VirtualHidBackend;
using emulator::VirtualMouse;

// Casting to unsigned char keeps std::tolower defined for bytes above 0x7F.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<HidInterfaceInfo> ofVendor(const std::vector<HidInterfaceInfo>& all,
                                       std::uint16_t vendorId) {
    std::vector<HidInterfaceInfo> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const HidInterfaceInfo& i) { return i.vendorId == vendorId; });
    return out;
}

// Returns a pointer into all, valid only while that vector lives, or nullptr when nothing matches.
const HidInterfaceInfo* findUsage(const std::vector<HidInterfaceInfo>& all, std::uint16_t page,
                                  std::uint16_t usage) {
    for (const auto& info : all) {
        if (info.usagePage == page && info.usage == usage) return &info;
    }
    return nullptr;
}

TEST(Backend, EachMousePresentsItsTwoInterfaces) {
    // With false, the backend lists only what is added to it, so the four entries are this mouse's
    // interfaces: mouse, vendor collection, keyboard and consumer control.
    VirtualHidBackend backend(false);
    const std::string path = backend.addMouse(std::make_shared<VirtualMouse>());
    const auto all = backend.enumerate();
    ASSERT_EQ(all.size(), 4u);

    // Group 1 captures the interface digit, which is checked against interfaceNumber below; the
    // optional col group allows collection suffixes 01 to 03.
    const std::regex windowsPath(
        R"(\\\\\?\\HID#VID_0C45&PID_[0-9A-F]{4}&MI_0([01])(&col0([1-3]))?#[0-9a-f&]+#\{4d1e55b2-f16f-11cf-88cb-001111000030\})");
    for (const auto& info : all) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(info.path, match, windowsPath)) << info.path;
        EXPECT_EQ(info.interfaceNumber, std::stoi(match[1])) << info.path;
        EXPECT_EQ(info.vendorId, build::kMakerVendorId);
        EXPECT_EQ(info.productId, emulator::kVirtualMouseProductId);
    }

    const HidInterfaceInfo* mouse = findUsage(all, 1, 2);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->path, path);
    EXPECT_EQ(mouse->interfaceNumber, 0);
    EXPECT_EQ(mouse->featureReportLength, 9);

    // Usage page 0xFF23 lies in the vendor-defined range; this collection carries the 16-byte
    // input reports and no feature reports.
    const HidInterfaceInfo* vendor = findUsage(all, 0xFF23, 1);
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->interfaceNumber, 1);
    EXPECT_EQ(vendor->inputReportLength, 16);
    EXPECT_EQ(vendor->featureReportLength, 0);
    EXPECT_NE(findUsage(all, 1, 6), nullptr);     // keyboard
    EXPECT_NE(findUsage(all, 0x0C, 1), nullptr);  // consumer control
}

TEST(Backend, SeveralMiceHaveDifferentPathsAndUnrelatedDevicesComeAlong) {
    // Default construction also lists unrelated devices, so counts are compared with the
    // enumeration taken before any mouse was added; each mouse adds four entries.
    VirtualHidBackend backend;
    const auto before = backend.enumerate();
    const std::string a = backend.addMouse(std::make_shared<VirtualMouse>());
    const std::string b = backend.addMouse(std::make_shared<VirtualMouse>());
    EXPECT_NE(lower(a), lower(b));

    const auto all = backend.enumerate();
    EXPECT_EQ(all.size(), before.size() + 8);
    std::vector<std::string> paths;
    for (const auto& info : all) paths.push_back(lower(info.path));
    // Sorting the lowered paths puts any case-insensitive duplicates side by side, where
    // adjacent_find can see them.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end()) << "paths repeat";

    // The unrelated vendor-0x046D entry looks like a mouse by usage, interface and feature length,
    // but offers no string 199.
    const auto other = ofVendor(before, 0x046D);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].interfaceNumber, 0);
    EXPECT_EQ(other[0].usagePage, 1);
    EXPECT_EQ(other[0].usage, 2);
    EXPECT_EQ(other[0].featureReportLength, 9);
    EXPECT_FALSE(backend.indexedString(other[0].path, 199).has_value());
    EXPECT_NE(findUsage(before, 1, 6), nullptr);  // a keyboard
}

TEST(Backend, OpenIgnoresCaseAndReachesTheMouse) {
    VirtualHidBackend backend;
    auto mouse = std::make_shared<VirtualMouse>();
    const std::string path = backend.addMouse(mouse);

    // Opening by the lowered path works. Writing a byte and then reading the answer completes one
    // exchange, after which peek shows the stored value.
    auto handle = backend.open(lower(path));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->featureReportLength(), 9);
    ASSERT_TRUE(handle->setFeature(writeByte(0x123, 0x45)));
    FeatureReport answer{};
    ASSERT_TRUE(handle->getFeature(answer));
    EXPECT_EQ(mouse->peek(0x123), 0x45);

    // Matching is not by prefix: a path with one extra character opens nothing.
    EXPECT_EQ(backend.open(path + "x"), nullptr);
}

TEST(Backend, OtherInterfacesOfTheMouseCarryNoFeatureReports) {
    VirtualHidBackend backend(false);
    auto mouse = std::make_shared<VirtualMouse>();
    backend.addMouse(mouse);
    for (const auto& info : backend.enumerate()) {
        // Interfaces other than 0 open, but they report a feature length of 0 and refuse both
        // directions, so the mouse's memory and traffic log stay untouched.
        if (info.interfaceNumber == 0) continue;
        auto handle = backend.open(info.path);
        ASSERT_NE(handle, nullptr) << info.path;
        EXPECT_EQ(handle->featureReportLength(), 0);
        FeatureReport report = writeByte(0x123, 0x45);
        EXPECT_FALSE(handle->setFeature(report));
        EXPECT_FALSE(handle->getFeature(report));
    }
    EXPECT_EQ(mouse->peek(0x123), 0);
    EXPECT_TRUE(mouse->traffic().entries().empty());
}

TEST(Backend, UnpluggedMouseDisappears) {
    VirtualHidBackend backend;
    auto mouse = std::make_shared<VirtualMouse>();
    const std::string path = backend.addMouse(mouse);
    const std::size_t plugged = backend.enumerate().size();
    auto handle = backend.open(path);
    ASSERT_NE(handle, nullptr);

    mouse->unplug();
    // Unplugging hides the four interfaces, fails new opens and string lookups, and makes an
    // existing handle fail. Plugging back in restores the same path.
    EXPECT_EQ(backend.enumerate().size(), plugged - 4);
    EXPECT_EQ(backend.open(path), nullptr);
    EXPECT_FALSE(backend.indexedString(path, 199).has_value());
    FeatureReport report = readMemory(0);
    EXPECT_FALSE(handle->setFeature(report));
    EXPECT_FALSE(handle->getFeature(report));

    mouse->plug();
    EXPECT_EQ(backend.enumerate().size(), plugged);
    EXPECT_NE(backend.open(path), nullptr);
}

TEST(Backend, IndexedStringGivesTheMousesIdentityString) {
    VirtualHidBackend backend;
    emulator::VirtualMouseConfig config;
    // A custom identity string comes back byte for byte, and the lookup ignores case as open does.
    config.identityString = {'A', 0, 'B', 0};
    auto odd = std::make_shared<VirtualMouse>(config);
    auto mouse = std::make_shared<VirtualMouse>();
    const std::string oddPath = backend.addMouse(odd);
    const std::string path = backend.addMouse(mouse);

    EXPECT_EQ(backend.indexedString(lower(path), 199), mouse->config().identityString);
    EXPECT_EQ(backend.indexedString(oddPath, 199), config.identityString);
    EXPECT_FALSE(backend.indexedString(path, 198).has_value());
    EXPECT_FALSE(backend.indexedString("\\\\?\\HID#nothing", 199).has_value());
    // Every interface carrying kMakerVendorId answers string 199, not only interface 0.
    for (const auto& info : backend.enumerate()) {
        if (info.vendorId != build::kMakerVendorId) continue;
        EXPECT_TRUE(backend.indexedString(info.path, 199).has_value()) << info.path;
    }
}

TEST(Backend, AddedInterfacesAreOfferedAsGiven) {
    VirtualHidBackend backend(false);
    HidInterfaceInfo info;
    info.path =
        "\\\\?\\HID#VID_0C45&PID_0001&MI_00#9&abc&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    info.vendorId = 0x0C45;
    info.interfaceNumber = 0;
    info.usagePage = 1;
    info.usage = 2;
    info.featureReportLength = 9;
    // The info and string are offered exactly as given. With no mouse behind the interface, a
    // setFeature is accepted but no answer ever comes, so getFeature fails.
    backend.addInterface(info, {'x', 'Q', 'V', 'X'});

    ASSERT_EQ(backend.enumerate().size(), 1u);
    EXPECT_EQ(backend.indexedString(info.path, 199),
              (std::vector<std::uint8_t>{'x', 'Q', 'V', 'X'}));
    auto handle = backend.open(info.path);
    ASSERT_NE(handle, nullptr);
    FeatureReport report = readMemory(0);
    EXPECT_TRUE(handle->setFeature(report));  // taken, and never answered
    EXPECT_FALSE(handle->getFeature(report));
}

TEST(Backend, VendorInputArrivesWithTheVendorCollectionsPath) {
    VirtualHidBackend backend;
    auto a = std::make_shared<VirtualMouse>();
    auto b = std::make_shared<VirtualMouse>();
    backend.addMouse(a);
    backend.addMouse(b);
    std::vector<std::string> vendorPaths;
    for (const auto& info : backend.enumerate()) {
        if (info.usagePage == 0xFF23) vendorPaths.push_back(info.path);
    }
    // vendorPaths[1] is taken as b's, which needs enumeration to list mice in the order they were
    // added.
    ASSERT_EQ(vendorPaths.size(), 2u);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> got, alsoGot;
    auto first = backend.subscribeVendorInput([&](const std::string& path, auto report) {
        got.emplace_back(path, std::vector<std::uint8_t>(report.begin(), report.end()));
    });
    auto second = backend.subscribeVendorInput([&](const std::string& path, auto) {
        alsoGot.emplace_back(path, std::vector<std::uint8_t>{});
    });

    // Each press reaches both subscribers with the vendor collection's path, in press order.
    // Resetting first stops its deliveries while second keeps receiving.
    const auto sent = b->press(9);
    a->press(9);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, vendorPaths[1]);
    EXPECT_EQ(got[0].second, sent.at(0));
    EXPECT_EQ(got[1].first, vendorPaths[0]);
    EXPECT_EQ(alsoGot.size(), 2u);

    first.reset();
    a->press(9);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(alsoGot.size(), 3u);
}

TEST(Backend, ASubscriptionMayEndFromInsideItsHandler) {
    VirtualHidBackend backend;
    auto mouse = std::make_shared<VirtualMouse>();
    backend.addMouse(mouse);
    int calls = 0;
    std::unique_ptr<device::InputSubscription> subscription;
    // The handler destroys its own subscription during delivery, so the second press must reach no
    // one and calls stays at 1.
    subscription = backend.subscribeVendorInput([&](const std::string&, auto) {
        ++calls;
        subscription.reset();
    });
    mouse->press(9);
    mouse->press(9);
    EXPECT_EQ(calls, 1);
}

TEST(BackendThreads, NoDeliveryAfterTheSubscriptionIsDestroyed) {
    // Repeated 20 times because the race may not show in a single round. The flag is set after
    // reset() returns, so any delivery that sees it ran after destruction; the 1 ms sleep keeps
    // the presser pressing past that point.
    for (int round = 0; round < 20; ++round) {
        VirtualHidBackend backend;
        auto mouse = std::make_shared<VirtualMouse>();
        backend.addMouse(mouse);
        std::atomic<bool> destroyed{false};
        std::atomic<int> late{0};
        std::atomic<int> delivered{0};
        auto subscription = backend.subscribeVendorInput([&](const std::string&, auto) {
            if (destroyed.load()) ++late;
            ++delivered;
        });

        std::atomic<bool> stop{false};
        std::thread presser([&] {
            for (int i = 0; !stop.load(); ++i) mouse->press(i % 2 ? 9 : 10);  // G1, G2
        });
        while (delivered.load() < 5) std::this_thread::yield();
        subscription.reset();
        destroyed.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.store(true);
        presser.join();
        EXPECT_EQ(late.load(), 0) << round;
    }
}

TEST(BackendThreads, ExchangesPressesAndInspectionMayRunAtOnce) {
    VirtualHidBackend backend;
    auto mouse = std::make_shared<VirtualMouse>();
    const std::string path = backend.addMouse(mouse);
    std::atomic<int> notifications{0};
    auto subscription =
        backend.subscribeVendorInput([&](const std::string&, auto) { ++notifications; });

    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // Two threads, each with its own handle, write disjoint ranges: 0x400 to 0x4C7 and 0x500
        // to 0x5C7, since i stays below 200. Meanwhile a third thread presses and a fourth
        // enumerates and inspects the mouse.
        threads.emplace_back([&, t] {
            auto handle = backend.open(path);
            for (int i = 0; i < 200; ++i) {
                FeatureReport report =
                    writeByte(static_cast<std::uint16_t>(0x400 + t * 0x100 + i % 256),
                              static_cast<std::uint8_t>(i));
                EXPECT_TRUE(handle->setFeature(report));
                EXPECT_TRUE(handle->getFeature(report));
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) mouse->press(i % 2 ? 9 : 10);
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            (void)backend.enumerate();
            (void)mouse->snapshot();
            (void)mouse->traffic().entries();
        }
    });
    for (auto& thread : threads) thread.join();

    // 200 presses give 200 notifications and the two writers give 400 SetFeature entries, so
    // nothing was lost or doubled under contention.
    EXPECT_EQ(notifications.load(), 200);
    EXPECT_EQ(mouse->traffic().count(emulator::ReportKind::SetFeature), 400u);
}

}  // namespace
}  // namespace tq58n::test
