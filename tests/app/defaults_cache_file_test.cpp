// The factory defaults cache on disk: where it lives, the round trip of a table, and files that
// must not be taken (another mouse's, damaged, oversized).

#include "app/defaults_cache_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/scratch_dir.h"

namespace tq58n::test {
namespace {

// Each later test varies one of these fields from this base identity.
device::MouseIdentity identity() {
    device::MouseIdentity id;
    id.firmwareVersion = 25;
    id.featureVariant = 3;
    id.vendorId = 0x0C45;
    id.identityString = {0x4B, 0x4C, 0x51, 0x56, 0x58, 0x35};
    return id;
}

// Each button's row differs (b + 1 and 0xF0 + b), so a swapped or shifted row would change the
// table.
config::FactoryDefaults table() {
    config::FactoryDefaults t{};
    for (std::size_t b = 0; b < t.size(); ++b) {
        t[b] = {static_cast<std::uint8_t>(b + 1), 2, static_cast<std::uint8_t>(0xF0 + b), 0xFF};
    }
    return t;
}

// A name missing from the map reads as unset.
app::Environment environmentOf(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DefaultsCacheFile, FolderFollowsXdgCacheHomeElseHome) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::optional<std::filesystem::path> folder;
    };
    // An absolute XDG_CACHE_HOME wins. A relative one is ignored in favour of HOME/.cache. With
    // neither set there is no folder.
    for (const Case& c : {Case{{{"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}}, "/c/tq58n"},
                          Case{{{"HOME", "/h"}}, "/h/.cache/tq58n"},
                          Case{{{"XDG_CACHE_HOME", "relative"}, {"HOME", "/h"}}, "/h/.cache/tq58n"},
                          Case{{}, std::nullopt}}) {
        EXPECT_EQ(app::defaultsCacheFolder(environmentOf(c.environment)), c.folder);
    }
}

TEST(DefaultsCacheFile, AStoredTableIsFoundForTheSameIdentityOnly) {
    ScratchDir dir;
    app::DefaultsCacheFiles cache(dir.path() / "cache" / "tq58n");
    // An empty cache finds nothing before the first store.
    EXPECT_FALSE(cache.find(identity()));
    cache.store(identity(), table());
    EXPECT_EQ(cache.find(identity()), table());

    auto otherFirmware = identity();
    otherFirmware.firmwareVersion = 26;
    auto otherString = identity();
    // Flips the low bit of the last identity byte.
    otherString.identityString.back() ^= 1;
    auto otherVendor = identity();
    otherVendor.vendorId = 0x1234;
    // The firmware version, the identity string and the vendor ID must each match.
    for (const auto& other : {otherFirmware, otherString, otherVendor}) {
        EXPECT_FALSE(cache.find(other));
    }
}

TEST(DefaultsCacheFile, ATextThatIsNotExactlyThisIdentitysTableIsRefused) {
    const std::string good = app::defaultsCacheText(identity(), table());
    ASSERT_EQ(app::parseDefaultsCache(good, identity()), table());
    auto otherString = identity();
    otherString.identityString[0] = 0;
    const std::string buttonsAt = "buttons ";
    // Offset just past "buttons ", where the table's first two characters start.
    const std::size_t at = good.find(buttonsAt) + buttonsAt.size();
    // Refused: a text cut short, an extra trailing line, an empty text, non-hex digits, valid hex
    // with a different value, and another identity's text.
    for (const std::string& bad : {good.substr(0, good.size() - 3) + "\n", good + "00\n",
                                   std::string(), good.substr(0, at) + "zz" + good.substr(at + 2),
                                   good.substr(0, at) + "AB" + good.substr(at + 2),
                                   app::defaultsCacheText(otherString, table())}) {
        EXPECT_FALSE(app::parseDefaultsCache(bad, identity())) << bad;
    }
}

TEST(DefaultsCacheFile, AnOversizedFileIsNotRead) {
    ScratchDir dir;
    app::DefaultsCacheFiles cache(dir.path());
    // A valid table followed by 8192 spaces. The file is refused for its size alone.
    std::ofstream(cache.fileFor(identity()))
        << app::defaultsCacheText(identity(), table()) << std::string(8192, ' ');
    EXPECT_FALSE(cache.find(identity()));
}

}  // namespace
}  // namespace tq58n::test
