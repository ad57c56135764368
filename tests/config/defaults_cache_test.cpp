// The load with a factory defaults cache: a table the mouse confirms spares the default lookups;
// no table, or one the mouse contradicts, means every lookup and a fresh table kept.

#include <gtest/gtest.h>

#include <optional>

#include "config/factory_defaults_cache.h"
#include "device/command_set.h"
#include "sync_rig.h"

namespace tq58n::test {
namespace {

// Stands in for the on-disk cache: find records the identity asked about and returns whatever kept
// holds, and store replaces kept and counts the stores.
class MemoryCache final : public config::FactoryDefaultsCache {
public:
    std::optional<config::FactoryDefaults> find(const device::MouseIdentity& identity) override {
        asked = identity;
        return kept;
    }
    void store(const device::MouseIdentity&, const config::FactoryDefaults& defaults) override {
        kept = defaults;
        ++stores;
    }
    std::optional<config::FactoryDefaults> kept;
    std::optional<device::MouseIdentity> asked;
    int stores = 0;
};

// Builds the table the mouse ought to confirm, field by field from the emulator's default buttons.
config::FactoryDefaults factoryTable() {
    config::FactoryDefaults table{};
    const auto buttons = emulator::defaultFactoryButtons();
    for (std::size_t b = 0; b < table.size(); ++b) {
        table[b] = {buttons[b].type, buttons[b].p1, buttons[b].p2, buttons[b].p3};
    }
    return table;
}

// Counts requests whose bytes 1 to 3 match those of readButtonDefault(0).
int defaultLookups(emulator::VirtualMouse& mouse) {
    const auto lookup = device::request::readButtonDefault(0);
    int count = 0;
    for (const auto& r : mouse.traffic().requests()) {
        if (r[1] == lookup[1] && r[2] == lookup[2] && r[3] == lookup[3]) ++count;
    }
    return count;
}

// Default lookups of a load without any cache.
int uncachedLookups() {
    SyncRig rig;
    auto mouse = rig.plug();
    (void)rig.loaded();
    return defaultLookups(*mouse);
}

TEST(DefaultsCache, ALoadUsesATableOnlyWhenTheMouseConfirmsIt) {
    auto contradicted = factoryTable();
    // One flipped bit in the checked button is enough for the mouse to contradict the table.
    contradicted[config::kCheckedDefaultButton].p1 ^= 0x40;
    const int all = uncachedLookups();
    struct Case {
        const char* what;
        std::optional<config::FactoryDefaults> cached;
        int lookups;
        int stores;
    };
    // No table costs every lookup and one store; a confirmed one costs only the checking lookup; a
    // contradicted one costs the check plus every lookup, and the fresh table is stored.
    for (const Case& c :
         {Case{"no table", std::nullopt, all, 1}, Case{"confirmed table", factoryTable(), 1, 0},
          Case{"contradicted table", contradicted, all + 1, 1}}) {
        SyncRig rig;
        auto mouse = rig.plug();
        MemoryCache cache;
        cache.kept = c.cached;
        rig.sync.setDefaultsCache(&cache);
        const config::ConfigurationModel model = rig.loaded();

        EXPECT_EQ(defaultLookups(*mouse), c.lookups) << c.what;
        EXPECT_EQ(cache.stores, c.stores) << c.what;
        // In each case the cache ends with the mouse's factory table.
        EXPECT_EQ(cache.kept, factoryTable()) << c.what;
        EXPECT_EQ(model.defaultAssignments, factoryTable()) << c.what;
        // Every button of a fresh mouse is on "Default", so each shows its factory function.
        EXPECT_EQ(model.profiles[1].buttons[5].assignment, factoryTable()[5]) << c.what;
    }
}

TEST(DefaultsCache, TheTableIsKeptForTheMouseItCameFrom) {
    SyncRig rig;
    emulator::VirtualMouseConfig config;
    // Firmware and variant differ from the defaults, so the identity passed to find must come from
    // this mouse.
    config.firmwareVersion = 27;
    config.featureVariant = 2;
    (void)rig.plug(config);
    MemoryCache cache;
    rig.sync.setDefaultsCache(&cache);
    (void)rig.loaded();
    ASSERT_TRUE(cache.asked);
    EXPECT_EQ(cache.asked->firmwareVersion, 27);
    EXPECT_EQ(cache.asked->featureVariant, 2);
    EXPECT_EQ(cache.asked->vendorId, config.vendorId);
    EXPECT_EQ(cache.asked->identityString, config.identityString);
}

}  // namespace
}  // namespace tq58n::test
