// The keyboard.ini that ships with the program: a JIS 109-key keyboard and the media keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "functions/key_vocabulary.h"
#include "functions/keyboard_layout.h"

namespace tq58n::functions {
namespace {

// The fixture reads data/keyboard.ini under the source directory named by TQ58N_SOURCE_DIR, and
// the ASSERT in SetUp stops each test when the file is absent.
class ShippedKeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kFile));
        layout_ = LoadKeyboardLayout(kFile, texts_);
    }

    const std::filesystem::path kFile =
        std::filesystem::path(TQ58N_SOURCE_DIR) / "data" / "keyboard.ini";
    texts::TextTables texts_;
    KeyboardLayout layout_;
};

// Each key needs a keyboard usage or a media usage. Media usages must each appear once and match
// the consumer table's usages, ignoring kTableEnd entries. Keyboard usages must be unique and
// named, 109 in all, including the JIS usages 53 and 135 to 139.
TEST_F(ShippedKeyboardTest, HasTheFullJapaneseKeyboardAndEveryMediaKey) {
    std::set<int> usages;
    std::set<int> consumerUsages;
    for (const auto& key : layout_.keys) {
        EXPECT_TRUE(key.hwcode != 0 || key.chwcode != 0) << key.name;
        if (key.chwcode != 0) {
            EXPECT_TRUE(consumerUsages.insert(key.chwcode).second) << key.chwcode;
            continue;
        }
        // Every keyboard key stands for its own, named usage: a wrong scan code shows here.
        EXPECT_TRUE(usages.insert(key.hwcode).second) << key.name << " repeats " << key.hwcode;
        EXPECT_NE(KeyName(key.hwcode), "") << key.name << " has usage " << key.hwcode;
    }
    EXPECT_EQ(usages.size(), 109u);
    std::set<int> table;
    for (const auto& key : texts_.consumerKeys) {
        if (key.usage != texts::ConsumerKey::kTableEnd) table.insert(key.usage);
    }
    EXPECT_EQ(consumerUsages, table);
    for (const int jisUsage : {53, 135, 136, 137, 138, 139}) EXPECT_TRUE(usages.count(jisUsage));
}

// The eight modifier usages 224 to 231 carry bits 0x01 to 0x80 in order, one bit each, and no
// other key has a modify value.
TEST_F(ShippedKeyboardTest, ModifierKeysCarryTheirOwnBits) {
    std::set<std::pair<int, int>> modifiers;  // usage, bit
    for (const auto& key : layout_.keys) {
        if (key.modify != 0) modifiers.insert({key.hwcode, key.modify});
    }
    EXPECT_EQ(modifiers, (std::set<std::pair<int, int>>{{224, 0x01},
                                                        {225, 0x02},
                                                        {226, 0x04},
                                                        {227, 0x08},
                                                        {228, 0x10},
                                                        {229, 0x20},
                                                        {230, 0x40},
                                                        {231, 0x80}}));
}

// Keys must be larger than 5 in each direction, and their rectangles must not intersect. The
// comparisons are strict, so keys may touch. Each key must also end strictly inside the extents.
TEST_F(ShippedKeyboardTest, KeysDoNotOverlap) {
    const auto& keys = layout_.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_GT(keys[i].width, 5) << keys[i].name;
        EXPECT_GT(keys[i].height, 5) << keys[i].name;
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            const auto& a = keys[i];
            const auto& b = keys[j];
            const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width &&
                                 a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << a.name << " and " << b.name;
        }
        EXPECT_LT(keys[i].x + keys[i].width, layout_.extentX);
        EXPECT_LT(keys[i].y + keys[i].height, layout_.extentY);
    }
}

}  // namespace
}  // namespace tq58n::functions
