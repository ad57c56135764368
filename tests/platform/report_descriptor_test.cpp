// Report descriptors recorded from real devices, with the collections and lengths worked out
// from their bytes (and the same rules as the kernel's parser), plus malformed ones.

#include "platform/report_descriptor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tq58n::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ExpectedCollection {
    std::uint16_t usagePage;
    std::uint16_t usage;
    std::vector<std::uint8_t> reportIds;
    int input;
    int output;
    int feature;
};

struct FixtureCase {
    const char* file;
    std::vector<ExpectedCollection> collections;
    int largestFeature;
};

void PrintTo(const FixtureCase& fixture, std::ostream* out) {
    *out << fixture.file;
}

const std::vector<FixtureCase> kFixtures = {
    // Mouse without report ids: 3 buttons + 5 padding bits, X and Y 8 bits, wheel 8 bits.
    {"hidtools-wheel-mouse.bin", {{0x01, 0x02, {}, 5, 0, 0}}, 0},
    // Keyboard: modifiers 8 + reserved 8 + six 8-bit keys = 8 bytes; LEDs 5 + 3 padding bits out.
    {"hidtools-l-e-d-keyboard.bin", {{0x01, 0x06, {}, 9, 2, 0}}, 0},
    // Keyboard with report id 1: 8 modifier bits + 152 key bits = 20 bytes.
    {"hidtools-plain-keyboard.bin", {{0x01, 0x06, {1}, 21, 0, 0}}, 0},
    // Two collections with ids: mouse reports 1 (3 bytes) and 2 (two 12-bit axes), consumer 3.
    {"hidtools-m-i-dongle-m-i-wireless-mouse.bin",
     {{0x01, 0x02, {1, 2}, 4, 0, 0}, {0x0C, 0x01, {3}, 2, 0, 0}},
     0},
    // Resolution multiplier: input report 17 over nested collections, feature report 18 (2 + 6
    // bits).
    {"hidtools-resolution-multiplier-mouse.bin", {{0x01, 0x02, {17, 18}, 6, 0, 2}}, 2},
    // Touch screen: report 1 = 3 flag bits + 5-bit id + two 16-bit axes, feature 2 = max contacts.
    {"mt-atmel-03eb-211c.bin", {{0x0D, 0x04, {1, 2}, 6, 0, 2}}, 2},
    // Touch screen without report ids: four 48-bit contacts + contact count.
    {"mt-elo-touchsystems-04e7-0080.bin", {{0x0D, 0x04, {}, 26, 0, 2}}, 2},
    // Touchpad with two vendor collections: 0xFF01 input reports up to 80 bytes (id 4) and
    // 7-byte feature 5; 0xFF02 feature 7 of 134 bytes; the 256-byte certificate blob (id 10).
    {"mt-dell-044e-1220.bin",
     {{0x01, 0x02, {1}, 6, 0, 0},
      {0x0D, 0x05, {8, 9, 10}, 10, 0, 257},
      {0xFF01, 0x01, {3, 4, 5, 6}, 81, 0, 8},
      {0xFF02, 0x01, {7}, 0, 0, 135},
      {0x0D, 0x0E, {11, 12}, 0, 0, 2}},
     257},
    // An Application collection whose Usage is 0 (usage page 0x0D, "Undefined").
    {"mt-atmel-03eb-8409.bin",
     {{0x0D, 0x04, {1, 2, 5}, 59, 0, 257}, {0x0D, 0x00, {3}, 11, 0, 0}},
     257},
};

class FixtureDescriptor : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureDescriptor, GivesTheCollectionsAndLengthsOfItsBytes) {
    const std::filesystem::path path =
        std::filesystem::path(TQ58N_DESCRIPTOR_FIXTURES) / GetParam().file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "fixture not present: " << path;
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};

    const ReportDescriptorParse parsed = parseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error << " at " << parsed.errorAt;
    const auto& collections = parsed.summary.collections;
    ASSERT_EQ(collections.size(), GetParam().collections.size());
    for (std::size_t i = 0; i < collections.size(); ++i) {
        const ExpectedCollection& expected = GetParam().collections[i];
        SCOPED_TRACE("collection " + std::to_string(i + 1));
        EXPECT_EQ(collections[i].usagePage, expected.usagePage);
        EXPECT_EQ(collections[i].usage, expected.usage);
        EXPECT_EQ(collections[i].reportIds, expected.reportIds);
        EXPECT_EQ(collections[i].inputLength, expected.input);
        EXPECT_EQ(collections[i].outputLength, expected.output);
        EXPECT_EQ(collections[i].featureLength, expected.feature);
    }
    EXPECT_EQ(parsed.summary.largestFeatureLength, GetParam().largestFeature);
    EXPECT_EQ(parsed.summary.usesReportIds, !collections.front().reportIds.empty());
}

INSTANTIATE_TEST_SUITE_P(RealDevices, FixtureDescriptor, ::testing::ValuesIn(kFixtures));

struct MalformedCase {
    const char* what;
    Bytes bytes;
    std::size_t errorAt;
};

void PrintTo(const MalformedCase& malformed, std::ostream* out) {
    *out << malformed.what;
}

class MalformedDescriptor : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptor, IsRejectedAtTheOffendingItem) {
    const ReportDescriptorParse parsed = parseReportDescriptor(GetParam().bytes);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.errorAt, GetParam().errorAt);
    EXPECT_TRUE(parsed.summary.collections.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescriptor,
    ::testing::Values(
        // A 2-byte Logical Maximum with one byte left.
        MalformedCase{"item cut short", {0x05, 0x01, 0x26, 0xFF}, 2},
        MalformedCase{"4-byte item cut short", {0x07, 0x01, 0x00}, 0},
        MalformedCase{"collection never closed", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}, 6},
        MalformedCase{"end without collection", {0xC0}, 0},
        MalformedCase{"report id 0", {0x85, 0x00}, 0},
        MalformedCase{"report id 256 in a 2-byte item", {0x86, 0x00, 0x01}, 0},
        MalformedCase{"report size above 256", {0x76, 0x01, 0x01}, 0},
        MalformedCase{"report count above 12288", {0x96, 0x01, 0x30}, 0},
        MalformedCase{"pop without push", {0xB4}, 0},
        MalformedCase{"five pushes", {0xA4, 0xA4, 0xA4, 0xA4, 0xA4}, 4},
        MalformedCase{"long item", {0xFE, 0x00, 0x00}, 0},
        MalformedCase{"nested delimiters", {0xA9, 0x01, 0xA9, 0x01}, 2},
        // 256 bits × 12288 = 393216 bytes in one report: far above the kernel's 16383.
        MalformedCase{
            "report too long", {0x75, 0xFF, 0x96, 0x00, 0x30, 0xA1, 0x01, 0x81, 0x02, 0xC0}, 7}));

TEST(ReportDescriptor, UsagePageAfterTheUsageAppliesToIt) {
    // Usage 2 declared before Usage Page 1, both before the collection: Generic Desktop Mouse.
    const Bytes bytes = {0x09, 0x02, 0x05, 0x01, 0xA1, 0x01, 0xC0};
    const auto parsed = parseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.summary.collections.size(), 1u);
    EXPECT_EQ(parsed.summary.collections[0].usagePage, 0x01);
    EXPECT_EQ(parsed.summary.collections[0].usage, 0x02);
}

TEST(ReportDescriptor, ExtendedUsageCarriesItsOwnPage) {
    // Usage Page 1, then a 4-byte usage 0xFF23:0001: the vendor collection.
    const Bytes bytes = {0x05, 0x01, 0x0B, 0x01, 0x00, 0x23, 0xFF, 0xA1, 0x01, 0xC0};
    const auto parsed = parseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.summary.collections.size(), 1u);
    EXPECT_EQ(parsed.summary.collections[0].usagePage, 0xFF23);
    EXPECT_EQ(parsed.summary.collections[0].usage, 0x01);
}

TEST(ReportDescriptor, OnlyApplicationCollectionsAtTheTopCountAndOnlyTheirFields) {
    // A Physical collection at the top with a 1-byte input, then an Application collection
    // with a 2-byte input, and trailing zero bytes (an unknown main item, as the kernel allows).
    const Bytes bytes = {0x05, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02,
                         0xC0, 0x09, 0x02, 0xA1, 0x01, 0x95, 0x02, 0x81, 0x02, 0xC0, 0x00, 0x00};
    const auto parsed = parseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.summary.collections.size(), 1u);
    EXPECT_EQ(parsed.summary.collections[0].usage, 0x02);
    // The Physical collection's byte shares report 0 but belongs to no collection's length.
    EXPECT_EQ(parsed.summary.collections[0].inputLength, 3);
}

TEST(ReportDescriptor, SecondDelimiterBranchDoesNotNameTheCollection) {
    // Delimiter open, Usage 2, close; open, Usage 4, close: only the first set counts.
    const Bytes bytes = {0x05, 0x01, 0xA9, 0x01, 0x09, 0x02, 0xA9, 0x00, 0xA9,
                         0x01, 0x09, 0x04, 0xA9, 0x00, 0xA1, 0x01, 0xC0};
    const auto parsed = parseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.summary.collections.at(0).usage, 0x02);
}

TEST(ReportDescriptor, EmptyDescriptorHasNoCollections) {
    const auto parsed = parseReportDescriptor({});
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.summary.collections.empty());
}

}  // namespace
}  // namespace tq58n::platform
