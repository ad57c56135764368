/*
 * Keeps each mouse identity's factory button table in a small text file. defaultsCacheText writes
 * a header line, the identity's fields and the table as lowercase hex. parseDefaultsCache gives a
 * table back only when everything before the hex reads exactly as defaultsCacheText writes it for
 * the asked identity. DefaultsCacheFiles names the file from vendor, firmware, variant and a hash
 * of the identity string; find reads it with a size limit and store rewrites it whole.
 */
#include "app/defaults_cache_file.h"

#include <cstdio>
#include <sstream>
#include <system_error>
#include <vector>

#include "files/whole_file.h"

namespace tq58n::app {

namespace {

constexpr const char* kHeader = "tq58n factory defaults 1";
// The text of one identity and sixteen buttons is some 200 bytes.
constexpr std::size_t kLargestCacheFile = 4096;

// Two lowercase digits per byte, high nibble first: 0x3A gives "3a", so the text is twice as long
// as the bytes.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// Four bytes per button in type, p1, p2, p3 order, the order parseDefaultsCache splits them back
// into.
std::vector<std::uint8_t> buttonBytes(const config::FactoryDefaults& defaults) {
    std::vector<std::uint8_t> bytes;
    for (const auto& a : defaults) bytes.insert(bytes.end(), {a.type, a.p1, a.p2, a.p3});
    return bytes;
}

// FNV-1a over the identity string: part of the file name only; the file itself names the whole
// identity, so two identities with the same hash never take each other's table.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ULL;
    return hash;
}

}  // namespace

std::optional<std::filesystem::path> defaultsCacheFolder(const Environment& environment) {
    // Only absolute values count: a relative or unset XDG_CACHE_HOME falls through to HOME, and
    // with neither there is no cache.
    if (auto cache = environment("XDG_CACHE_HOME"); cache && cache->starts_with('/')) {
        return std::filesystem::path(*cache) / "tq58n";
    }
    if (auto home = environment("HOME"); home && home->starts_with('/')) {
        return std::filesystem::path(*home) / ".cache" / "tq58n";
    }
    return std::nullopt;
}

std::string defaultsCacheText(const device::MouseIdentity& identity,
                              const config::FactoryDefaults& defaults) {
    std::ostringstream text;
    text << kHeader << "\nvendor " << identity.vendorId << "\nidentity "
         << hex(identity.identityString) << "\nfirmware " << identity.firmwareVersion
         << "\nvariant " << identity.featureVariant << "\nbuttons " << hex(buttonBytes(defaults))
         << "\n";
    return text.str();
}

std::optional<config::FactoryDefaults> parseDefaultsCache(const std::string& text,
                                                          const device::MouseIdentity& identity) {
    // Everything but the buttons must read exactly as this identity's file would.
    const std::string expected = defaultsCacheText(identity, {});
    // The + 8 steps past "buttons ", so buttonsAt is where the hex begins; the whole text must
    // have the expected length and match it byte for byte up to there.
    const std::size_t buttonsAt = expected.rfind("buttons ") + 8;
    if (text.size() != expected.size() || text.compare(0, buttonsAt, expected, 0, buttonsAt) != 0 ||
        text.back() != '\n') {
        return std::nullopt;
    }
    config::FactoryDefaults defaults{};
    std::vector<std::uint8_t> bytes;
    // Reads two characters at a time and stops before the final newline. An odd number of hex
    // digits leaves a last pair holding the newline, which the digit check refuses.
    for (std::size_t i = buttonsAt; i + 1 < text.size(); i += 2) {
        unsigned value = 0;
        const std::string pair = text.substr(i, 2);
        // sscanf's %x would also take a sign, leading space or uppercase digits; checking the pair
        // first admits only what hex() writes.
        if (pair.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
        if (std::sscanf(pair.c_str(), "%2x", &value) != 1) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    // Exactly four bytes per button of the table, or nothing.
    if (bytes.size() != defaults.size() * 4) return std::nullopt;
    for (std::size_t b = 0; b < defaults.size(); ++b) {
        defaults[b] = {bytes[4 * b], bytes[4 * b + 1], bytes[4 * b + 2], bytes[4 * b + 3]};
    }
    return defaults;
}

std::filesystem::path DefaultsCacheFiles::fileFor(const device::MouseIdentity& identity) const {
    // Vendor is padded to four hex digits, firmware and variant are decimal, and the hash takes
    // sixteen hex digits; snprintf cuts the name at the buffer size rather than writing past it.
    char name[96];
    std::snprintf(name, sizeof name, "defaults-%04x-%d-%d-%016llx", identity.vendorId,
                  identity.firmwareVersion, identity.featureVariant,
                  static_cast<unsigned long long>(fnv1a(identity.identityString)));
    return folder_ / name;
}

std::optional<config::FactoryDefaults> DefaultsCacheFiles::find(
    const device::MouseIdentity& identity) {
    const files::WholeFile file = files::readRegularFile(fileFor(identity), kLargestCacheFile);
    // A failed read gives no table, just as a text that does not parse does.
    if (!file.ok()) return std::nullopt;
    return parseDefaultsCache(std::string(file.bytes.begin(), file.bytes.end()), identity);
}

void DefaultsCacheFiles::store(const device::MouseIdentity& identity,
                               const config::FactoryDefaults& defaults) {
    std::error_code error;
    // Creates the folder and any missing parents first; when that fails nothing is written.
    std::filesystem::create_directories(folder_, error);
    if (error) return;
    // A cache that cannot be written is only a slower next load.
    (void)files::writeWholeFile(fileFor(identity), defaultsCacheText(identity, defaults));
}

}  // namespace tq58n::app
