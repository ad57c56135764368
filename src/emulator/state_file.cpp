/*
 * Saves a virtual mouse as a JSON state file and loads it back. saveVirtualMouse writes the format
 * name, version, configuration, memory as one hex string and live state, adds the boot-loader flag
 * and any armed faults only when set, and writes the whole file in one call. loadVirtualMouse
 * reads the file under a size limit, parses it without exceptions, checks the format and version,
 * and decodes each section through a Reader. The Reader keeps only the first problem and skips
 * every later read once one is found. A mouse is returned only when nothing failed, so every
 * failure path returns a null mouse.
 */
#include "emulator/state_file.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "files/whole_file.h"

namespace tq58n::emulator {

using nlohmann::json;

namespace {

// loadVirtualMouse refuses any file whose "format" differs from this name.
constexpr const char* kFormatName = "tq58n virtual mouse";
// A 64 KiB memory as hex with the rest of the state takes about 140 KiB.
constexpr std::size_t kLargestStateFile = 4 * 1024 * 1024;

// ---- Hex strings ----

std::string toHex(std::span<const std::uint8_t> bytes) {
    // Two lowercase digits per byte, high nibble first: 0xA5 becomes "a5".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// Accepts either case and returns -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text) {
    // An odd length cannot form byte pairs. A single bad digit, as in "3g", refuses the whole
    // string.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// ---- Writing ----

json encodeConfig(const VirtualMouseConfig& config) {
    // Each button becomes a four-item list in the order type, p1, p2, p3, the order decodeConfig
    // reads back.
    json buttons = json::array();
    for (const ButtonBytes& b : config.factoryButtons)
        buttons.push_back({b.type, b.p1, b.p2, b.p3});
    // The keys must match those that decodeConfig requires, or a saved file will not load.
    return {
        {"firmware_version", config.firmwareVersion},
        {"feature_variant", config.featureVariant},
        {"memory_kib", config.memoryKib},
        {"dpi_step_count", config.dpiStepCount},
        {"profile_count", config.profileCount},
        {"dpi_level_count", config.dpiLevelCount},
        {"vendor_id", config.vendorId},
        {"product_id", config.productId},
        {"query_state_byte6", config.queryStateByte6},
        {"query_state_byte7", config.queryStateByte7},
        {"identity_string", toHex(config.identityString)},
        {"factory_buttons", buttons},
    };
}

// The arrays are written as JSON lists, and decodeLive requires each one to have exactly its
// array's length.
json encodeLive(const LiveState& live) {
    return {
        {"dpi_state", live.dpiState},
        {"profile", live.profile},
        {"live_x", live.liveX},
        {"live_y", live.liveY},
        {"led_colour", live.ledColour},
        {"lift_calibration", live.liftCalibration},
        {"calibrating", live.calibrating},
        {"host_mode", live.hostMode},
        {"mode", live.mode},
        {"apply_configuration_count", live.applyConfigurationCount},
        {"apply_buttons_count", live.applyButtonsCount},
        {"touch_held", live.touchHeld},
    };
}

// Only the faults that are armed, so that a mouse without faults writes no section.
json encodeFaults(const Faults& faults) {
    // A default Faults supplies the unset value of each field. A field equal to its default is
    // omitted: corruptByte 2 is left out, while 5 is written. decodeFaults also starts from the
    // defaults, so the omission round-trips.
    const Faults none;
    json object = json::object();
    // Generic so one helper serves both the int and the bool fields.
    auto put = [&](const char* key, auto value, auto unset) {
        if (value != unset) object[key] = value;
    };
    put("unplug_after_reports", faults.unplugAfterReports, none.unplugAfterReports);
    put("answer_faults_after_reports", faults.answerFaultsAfterReports,
        none.answerFaultsAfterReports);
    put("lose_answers", faults.loseAnswers, none.loseAnswers);
    put("corrupt_answers", faults.corruptAnswers, none.corruptAnswers);
    put("corrupt_byte", faults.corruptByte, none.corruptByte);
    put("busy_stuck", faults.busyStuck, none.busyStuck);
    put("busy_reads", faults.busyReads, none.busyReads);
    put("wrong_family_versions", faults.wrongFamilyVersions, none.wrongFamilyVersions);
    put("reject_passwords", faults.rejectPasswords, none.rejectPasswords);
    put("stall_after_packets", faults.stallAfterPackets, none.stallAfterPackets);
    put("code_option_locked", faults.codeOptionLocked, none.codeOptionLocked);
    return object;
}

// ---- Reading: every field is checked; the first problem is kept as the reason. ----

class Reader {
public:
    const std::string& problem() const { return problem_; }
    bool failed() const { return !problem_.empty(); }
    // Later failures do not overwrite the first, so the message names the earliest field that
    // failed in reading order.
    void fail(std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem);
    }

    // Each keyed read goes through here, so once a problem is recorded every later call returns at
    // once and leaves its output untouched.
    const json* field(const json& object, const std::string& where, const char* key) {
        if (failed()) return nullptr;
        const auto it = object.find(key);
        if (it == object.end()) {
            fail(name(where, key) + " is missing");
            return nullptr;
        }
        return &*it;
    }

    const json* objectField(const json& object, const std::string& where, const char* key) {
        const json* value = field(object, where, key);
        // A present key holding a non-object is a failure, so callers can take a non-null result
        // to be an object.
        if (value && !value->is_object()) {
            fail(name(where, key) + " is not an object");
            return nullptr;
        }
        return value;
    }

    template <typename T>
    void integer(const json& object, const std::string& where, const char* key, long long min,
                 long long max, T& out) {
        const json* value = field(object, where, key);
        if (!value) return;
        // The integer test comes first, so a string or a float is refused before get<long long> is
        // called. The bounds are inclusive: memory_kib 64 passes and 65 fails.
        if (!value->is_number_integer() || value->get<long long>() < min ||
            value->get<long long>() > max) {
            fail(name(where, key) + " is not a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
            return;
        }
        // The cast loses nothing because every caller's range fits its output type.
        out = static_cast<T>(value->get<long long>());
    }

    // The same for a key that may be left out.
    template <typename T>
    void optionalInteger(const json& object, const std::string& where, const char* key,
                         long long min, long long max, T& out) {
        // An absent key leaves out at its default. A present key must still pass the full check.
        if (object.contains(key)) integer(object, where, key, min, max, out);
    }
    void optionalBoolean(const json& object, const std::string& where, const char* key, bool& out) {
        // An absent key leaves out unchanged.
        if (object.contains(key)) boolean(object, where, key, out);
    }

    void boolean(const json& object, const std::string& where, const char* key, bool& out) {
        const json* value = field(object, where, key);
        if (!value) return;
        if (!value->is_boolean()) {
            fail(name(where, key) + " is not true or false");
            return;
        }
        out = value->get<bool>();
    }

    // A JSON array of exactly out.size() numbers from 0 to 255.
    template <std::size_t N>
    void byteArray(const json& value, const std::string& what, std::array<std::uint8_t, N>& out) {
        if (failed()) return;
        // A wrong type, a wrong length and an item outside 0 to 255 all give the same message.
        // Items before a bad one may already have been written to out.
        if (!value.is_array() || value.size() != N) {
            fail(what + " is not a list of " + std::to_string(N) + " bytes");
            return;
        }
        for (std::size_t i = 0; i < N; ++i) {
            const json& item = value[i];
            if (!item.is_number_integer() || item.get<long long>() < 0 ||
                item.get<long long>() > 255) {
                fail(what + " is not a list of " + std::to_string(N) + " bytes");
                return;
            }
            out[i] = static_cast<std::uint8_t>(item.get<long long>());
        }
    }

    template <std::size_t N>
    void byteArray(const json& object, const std::string& where, const char* key,
                   std::array<std::uint8_t, N>& out) {
        const json* value = field(object, where, key);
        // The message uses the dotted name, such as live.led_colour.
        if (value) byteArray(*value, name(where, key), out);
    }

    void hex(const json& object, const std::string& where, const char* key,
             std::vector<std::uint8_t>& out) {
        const json* value = field(object, where, key);
        if (!value) return;
        std::optional<std::vector<std::uint8_t>> bytes;
        // A non-string leaves bytes empty, so it fails with the same message as bad hex.
        if (value->is_string()) bytes = fromHex(value->get<std::string>());
        if (!bytes) {
            fail(name(where, key) + " is not a string of hexadecimal byte pairs");
            return;
        }
        out = std::move(*bytes);
    }

private:
    static std::string name(const std::string& where, const char* key) {
        // ("config", "memory_kib") gives "config.memory_kib", and a top-level key such as
        // "version" stays plain.
        return where.empty() ? std::string(key) : where + "." + key;
    }

    std::string problem_;
};

void decodeConfig(Reader& reader, const json& object, VirtualMouseConfig& config) {
    const std::string at = "config";
    reader.integer(object, at, "firmware_version", 0, 255, config.firmwareVersion);
    reader.integer(object, at, "feature_variant", 0, 255, config.featureVariant);
    // Only the range is checked here. checkConfig below refuses sizes other than 8, 16, 32 and 64.
    reader.integer(object, at, "memory_kib", 0, 64, config.memoryKib);
    reader.integer(object, at, "dpi_step_count", 0, 255, config.dpiStepCount);
    reader.integer(object, at, "profile_count", 0, 255, config.profileCount);
    reader.integer(object, at, "dpi_level_count", 0, 255, config.dpiLevelCount);
    // Vendor and product ids are 16-bit, so they fit their uint16_t fields.
    reader.integer(object, at, "vendor_id", 0, 0xFFFF, config.vendorId);
    reader.integer(object, at, "product_id", 0, 0xFFFF, config.productId);
    reader.integer(object, at, "query_state_byte6", 0, 255, config.queryStateByte6);
    reader.integer(object, at, "query_state_byte7", 0, 255, config.queryStateByte7);
    reader.hex(object, at, "identity_string", config.identityString);

    const json* buttons = reader.field(object, at, "factory_buttons");
    if (!buttons) return;
    // Needs exactly kButtonCount (16) entries, each a list of four bytes as encodeConfig writes
    // them.
    if (!buttons->is_array() || buttons->size() != kButtonCount) {
        reader.fail("config.factory_buttons is not a list of " + std::to_string(kButtonCount) +
                    " buttons");
        return;
    }
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        std::array<std::uint8_t, 4> b{};
        // On a bad entry b stays partly zero, but the recorded failure stops the load, so those
        // bytes are never used.
        reader.byteArray((*buttons)[i], "config.factory_buttons[" + std::to_string(i) + "]", b);
        config.factoryButtons[i] = {b[0], b[1], b[2], b[3]};
    }
    // checkConfig runs only on a fully read configuration, so it judges the decoded values.
    if (reader.failed()) return;
    std::string invalid = checkConfig(config);
    if (!invalid.empty()) {
        // The trailing full stop is dropped because notAStateFile adds one. The message then ends
        // "...: the configuration's memory size 12 KiB is not 8, 16, 32 or 64."
        if (invalid.back() == '.') invalid.pop_back();
        reader.fail("the configuration's " + invalid);
    }
}

// Every live field is required. The ranges are those of a byte, a 16-bit word or an int, and none
// is compared with the configuration.
void decodeLive(Reader& reader, const json& object, LiveState& live) {
    const std::string at = "live";
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    reader.integer(object, at, "dpi_state", 0, 255, live.dpiState);
    reader.integer(object, at, "profile", 0, 255, live.profile);
    reader.byteArray(object, at, "live_x", live.liveX);
    reader.byteArray(object, at, "live_y", live.liveY);
    reader.byteArray(object, at, "led_colour", live.ledColour);
    reader.integer(object, at, "lift_calibration", 0, 0xFFFF, live.liftCalibration);
    reader.boolean(object, at, "calibrating", live.calibrating);
    reader.boolean(object, at, "host_mode", live.hostMode);
    reader.integer(object, at, "mode", 0, 255, live.mode);
    reader.integer(object, at, "apply_configuration_count", 0, kIntMax,
                   live.applyConfigurationCount);
    reader.integer(object, at, "apply_buttons_count", 0, kIntMax, live.applyButtonsCount);
    reader.boolean(object, at, "touch_held", live.touchHeld);
}

// Every key may be left out; an unknown key is refused, so that a misspelt fault is not
// silently ignored.
void decodeFaults(Reader& reader, const json& object, Faults& faults) {
    static constexpr const char* kKeys[] = {"unplug_after_reports", "answer_faults_after_reports",
                                            "lose_answers",         "corrupt_answers",
                                            "corrupt_byte",         "busy_stuck",
                                            "busy_reads",           "wrong_family_versions",
                                            "reject_passwords",     "stall_after_packets",
                                            "code_option_locked"};
    // Unknown keys are checked before any value, so a misspelt key is reported even when every
    // known key is valid.
    for (const auto& item : object.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), item.key()) == std::end(kKeys)) {
            reader.fail("faults." + item.key() + " is not a fault this mouse knows");
            return;
        }
    }
    const std::string at = "faults";
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    // -1 is accepted here and for stall_after_packets, matching the defaults that mean never.
    reader.optionalInteger(object, at, "unplug_after_reports", -1, kIntMax,
                           faults.unplugAfterReports);
    reader.optionalInteger(object, at, "answer_faults_after_reports", 0, kIntMax,
                           faults.answerFaultsAfterReports);
    reader.optionalInteger(object, at, "lose_answers", 0, kIntMax, faults.loseAnswers);
    reader.optionalInteger(object, at, "corrupt_answers", 0, kIntMax, faults.corruptAnswers);
    // Limited to answer bytes 2 to 8, the bytes a corrupted answer may invert.
    reader.optionalInteger(object, at, "corrupt_byte", 2, 8, faults.corruptByte);
    reader.optionalBoolean(object, at, "busy_stuck", faults.busyStuck);
    reader.optionalInteger(object, at, "busy_reads", 0, kIntMax, faults.busyReads);
    reader.optionalInteger(object, at, "wrong_family_versions", 0, kIntMax,
                           faults.wrongFamilyVersions);
    reader.optionalInteger(object, at, "reject_passwords", 0, kIntMax, faults.rejectPasswords);
    reader.optionalInteger(object, at, "stall_after_packets", -1, kIntMax,
                           faults.stallAfterPackets);
    reader.optionalBoolean(object, at, "code_option_locked", faults.codeOptionLocked);
}

std::optional<std::string> readFile(const std::string& path, std::string& error) {
    // kLargestStateFile is passed as the size limit. Any read failure becomes the message in
    // error.
    const files::WholeFile file = files::readRegularFile(path, kLargestStateFile);
    if (!file.ok()) {
        error = files::readFailure(path, file);
        return std::nullopt;
    }
    return std::string(file.bytes.begin(), file.bytes.end());
}

}  // namespace

// On failure the result holds a null mouse and one sentence that names the path and the reason.
LoadResult loadVirtualMouse(const std::string& path) {
    LoadResult result;
    const std::optional<std::string> text = readFile(path, result.error);
    if (!text) return result;

    const auto notAStateFile = [&](const std::string& reason) {
        return LoadResult{nullptr,
                          "'" + path + "' is not a virtual mouse state file: " + reason + "."};
    };
    // With exceptions off, malformed text yields a discarded value instead of throwing, so bad
    // JSON becomes an ordinary error message.
    const json document = json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return notAStateFile("it is not JSON");
    const auto format = document.find("format");
    // A missing or non-matching format, including a non-string one, is reported before the version
    // is read.
    if (format == document.end() || *format != kFormatName)
        return notAStateFile("its \"format\" is not \"" + std::string(kFormatName) + "\"");

    Reader reader;
    int version = 0;
    // The empty where makes the message name the key plainly, as in "version is missing".
    reader.integer(document, "", "version", 1, std::numeric_limits<int>::max(), version);
    if (reader.failed()) return notAStateFile(reader.problem());
    // A readable file of another version gets its own message naming both versions instead of the
    // generic one.
    if (version != kStateFileVersion) {
        return {nullptr, "'" + path + "' is a virtual mouse state file of version " +
                             std::to_string(version) + ", but this program reads only version " +
                             std::to_string(kStateFileVersion) + "."};
    }

    VirtualMouseConfig config;
    if (const json* object = reader.objectField(document, "", "config"))
        decodeConfig(reader, *object, config);
    std::vector<std::uint8_t> memory;
    reader.hex(document, "", "memory", memory);
    const std::size_t expected = static_cast<std::size_t>(config.memoryKib) * 1024;
    // Checked only when nothing has failed, so config.memoryKib is the decoded size that
    // checkConfig accepted. At 16 KiB this needs 16384 bytes, which is 32768 hex digits.
    if (!reader.failed() && memory.size() != expected) {
        reader.fail("memory has " + std::to_string(memory.size()) + " bytes, expected " +
                    std::to_string(expected));
    }
    LiveState live;
    // The live section is required, unlike faults and boot_loader.
    if (const json* object = reader.objectField(document, "", "live"))
        decodeLive(reader, *object, live);
    Faults faults;
    // The faults section may be absent, but when present it must be an object.
    if (document.contains("faults")) {
        if (const json* object = reader.objectField(document, "", "faults"))
            decodeFaults(reader, *object, faults);
    }
    // A mouse whose firmware upgrade did not finish; left out while the firmware runs.
    bool bootLoader = false;
    reader.optionalBoolean(document, "", "boot_loader", bootLoader);
    // All reading finishes before anything is built, so the file's first problem is the one
    // reported.
    if (reader.failed()) return notAStateFile(reader.problem());

    auto mouse = std::make_shared<VirtualMouse>(std::move(config));
    // setMemory checks the length again against the mouse's own memory before the live state and
    // faults are set.
    if (!mouse->setMemory(memory)) return notAStateFile("its memory does not fit the mouse");
    mouse->setLive(live);
    mouse->setFaults(faults);
    // Done last, after memory, live state and faults are in place.
    if (bootLoader) mouse->powerUpInBootLoader();
    return {std::move(mouse), {}};
}

std::string saveVirtualMouse(const VirtualMouse& mouse, const std::string& path) {
    // Memory, live state, firmware version and the boot-loader flag come from the snapshot.
    // Configuration and faults come from separate calls.
    const MouseSnapshot snapshot = mouse.snapshot();
    // A mouse that was given new firmware keeps its version from now on.
    VirtualMouseConfig config = mouse.config();
    // A mouse configured with version 25 and then programmed with new firmware saves the new
    // version, so loading it reports that version from the start.
    config.firmwareVersion = snapshot.firmwareVersion;
    json document = {
        {"format", kFormatName},
        {"version", kStateFileVersion},
        {"config", encodeConfig(config)},
        {"memory", toHex(snapshot.memory)},
        {"live", encodeLive(snapshot.live)},
    };
    // A mouse left in its boot loader comes up in it next time, as the boot loader device.
    if (snapshot.inBootLoader) document["boot_loader"] = true;
    // The faults still armed stay for the next run; spent ones are gone.
    if (json faults = encodeFaults(mouse.faults()); !faults.empty())
        document["faults"] = std::move(faults);
    // Indented by two spaces and ended with a newline. The result of writeWholeFile is returned
    // unchanged.
    const std::string text = document.dump(2) + "\n";

    // A run that stops half-way leaves the previous file whole.
    return files::writeWholeFile(path, text);
}

}  // namespace tq58n::emulator
