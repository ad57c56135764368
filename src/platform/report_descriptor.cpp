// Report descriptor decoding. The validity rules are the Linux HID core's (hid-core.c), so a
// descriptor accepted here is one the kernel accepts for a device, and the other way round; the
// byte lengths follow Windows' HidP_GetCaps, which the identification rules are written in.

#include "platform/report_descriptor.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace tq58n::platform {

namespace {

// Limits of the kernel's parser.
constexpr std::uint32_t kMaxReportSize = 256;              // bits of one field
// The same cap bounds one field's Report Count and the usages gathered before one main item.
constexpr std::uint32_t kMaxUsages = 12288;                // HID_MAX_USAGES
constexpr std::uint32_t kReportIdLimit = 256;              // HID_MAX_IDS
// 16383 times 8 is 131064 bits, the most that one report of one kind and id may total across the
// descriptor.
constexpr std::uint64_t kMaxReportBits = (16384 - 1) * 8;  // HID_MAX_BUFFER_SIZE less the id
constexpr std::size_t kGlobalStackSize = 4;                // HID_GLOBAL_STACK_SIZE
// The kernel grows its collection stack as needed; this bound only keeps memory small.
constexpr std::size_t kMaxCollectionDepth = 256;

// 0xFE opens a long item, whose layout differs from the short items that fetch decodes.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::uint32_t kApplicationCollection = 1;

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };

enum MainTag : std::uint8_t {
    kInput = 0x8,
    kOutput = 0x9,
    kCollection = 0xA,
    kFeature = 0xB,
    kEndCollection = 0xC,
};

enum GlobalTag : std::uint8_t {
    kUsagePage = 0x0,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

enum LocalTag : std::uint8_t {
    kUsage = 0x0,
    kUsageMinimum = 0x1,
    kUsageMaximum = 0x2,
    kDelimiter = 0xA,
};

enum class ReportKind { Input, Output, Feature };

// The global state that Push saves and Pop restores whole, report id included.
struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// A usage as declared: its value and the size of its item, which tells whether the value
// already carries its usage page (4 bytes) or takes the current one.
struct DeclaredUsage {
    std::uint32_t value = 0;
    std::size_t size = 0;
};

// Reset to empty after every main item, so usages never carry over to the next field or
// collection.
struct Locals {
    std::vector<DeclaredUsage> usages;
    std::uint32_t usageMinimum = 0;
    int delimiterDepth = 0;
    // Counts the delimiter branches opened since the last main item. 0 means no set yet, and 1
    // means the first branch.
    int delimiterBranch = 0;
};

struct Item {
    std::uint8_t type = 0;
    std::uint8_t tag = 0;
    std::size_t size = 0;
    std::uint32_t data = 0;
};

class DescriptorParser {
public:
    explicit DescriptorParser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Decodes item by item, dispatching on the item type. It then checks that nothing is left
    // open, and builds the summary only when no error was recorded.
    ReportDescriptorParse run() {
        ReportDescriptorParse result;
        // Oversized input is rejected before any byte is read, with errorAt left at 0.
        if (bytes_.size() > kMaxReportDescriptorSize) {
            result.error = "the descriptor is longer than " +
                           std::to_string(kMaxReportDescriptorSize) + " bytes";
            return result;
        }
        std::size_t at = 0;
        // Every pass consumes at least one byte, so the loop ends.
        while (at < bytes_.size() && error_.empty()) {
            // Recorded before fetch advances at, so an error reports the offset of the offending
            // item's prefix byte.
            itemAt_ = at;
            const std::optional<Item> item = fetch(at);
            if (!item) break;
            switch (item->type) {
                case kMain:
                    main(*item);
                    break;
                case kGlobal:
                    global(*item);
                    break;
                case kLocal:
                    local(*item);
                    break;
                default:
                    break;  // reserved item type: ignored, as the kernel does
            }
        }
        if (error_.empty() && !collections_.empty()) {
            fail("a collection is not closed at the end of the descriptor");
            // Unclosed state is reported at the end offset, since no single item caused it.
            itemAt_ = bytes_.size();
        }
        if (error_.empty() && locals_.delimiterDepth != 0) {
            fail("a delimiter set is not closed at the end of the descriptor");
            itemAt_ = bytes_.size();
        }
        if (!error_.empty()) {
            result.error = error_;
            result.errorAt = itemAt_;
            return result;
        }
        result.summary = summarise();
        return result;
    }

private:
    // Keeps the first reason only; later failures in the same pass leave it unchanged.
    void fail(const std::string& reason) {
        if (error_.empty()) error_ = reason;
    }

    // Reads the item at `at` and moves past it; nullopt (with the error set) when it does not fit.
    std::optional<Item> fetch(std::size_t& at) {
        const std::uint8_t prefix = bytes_[at];
        if (prefix == kLongItemPrefix) {
            fail("long items are not supported");
            return std::nullopt;
        }
        Item item;
        // For prefix 0x75 the size is 1, the type is (0x75>>2)&3 = 1 (global) and the tag is
        // 0x75>>4 = 7 (Report Size). Size code 3 means four data bytes.
        item.size = prefix & 0x3;
        if (item.size == 3) item.size = 4;
        item.type = (prefix >> 2) & 0x3;
        item.tag = prefix >> 4;
        // at is below the size here, so the subtraction cannot wrap. With 10 bytes, at = 9 and a
        // 2-byte item, 0 < 2 fails.
        if (bytes_.size() - at - 1 < item.size) {
            fail("the last item is cut short");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < item.size; ++i) {
            // Data is little-endian: bytes 0x34 0x12 give 0x1234.
            item.data |= static_cast<std::uint32_t>(bytes_[at + 1 + i]) << (8 * i);
        }
        at += 1 + item.size;
        return item;
    }

    void global(const Item& item) {
        switch (item.tag) {
            case kUsagePage:
                globals_.usagePage = item.data;
                break;
            case kReportSize:
                // The value is stored even when it fails, but the set error_ ends the loop before
                // the next item.
                if (item.data > kMaxReportSize) fail("report size above 256 bits");
                globals_.reportSize = item.data;
                break;
            case kReportCount:
                if (item.data > kMaxUsages) fail("report count above 12288");
                globals_.reportCount = item.data;
                break;
            case kReportId:
                // Id 0 is kept for reports without an id, and an id is stored as one byte when
                // fields are added.
                if (item.data == 0 || item.data >= kReportIdLimit) fail("report id 0 or above 255");
                globals_.reportId = item.data;
                break;
            case kPush:
                // A fifth Push without a Pop fails.
                if (globalStack_.size() == kGlobalStackSize) {
                    fail("more than 4 pushed global states");
                } else {
                    globalStack_.push_back(globals_);
                }
                break;
            case kPop:
                if (globalStack_.empty()) {
                    fail("a pop without a push");
                } else {
                    globals_ = globalStack_.back();
                    globalStack_.pop_back();
                }
                break;
            default:
                break;  // logical and physical extents, units: no bearing on lengths
        }
    }

    void local(const Item& item) {
        switch (item.tag) {
            case kDelimiter:
                // A nonzero value opens a branch and zero closes it.
                if (item.data != 0) {
                    if (locals_.delimiterDepth != 0) fail("nested delimiter sets");
                    ++locals_.delimiterDepth;
                    ++locals_.delimiterBranch;
                } else {
                    if (locals_.delimiterDepth < 1) fail("a delimiter set closed but never opened");
                    --locals_.delimiterDepth;
                }
                break;
            case kUsage:
                // Only the first usage of a delimiter set counts.
                if (locals_.delimiterBranch <= 1) addUsage(item.data, item.size);
                break;
            case kUsageMinimum:
                if (locals_.delimiterBranch <= 1) locals_.usageMinimum = item.data;
                break;
            case kUsageMaximum: {
                if (locals_.delimiterBranch > 1) break;
                // Expands Usage Minimum..Usage Maximum into single usages. With 12280 usages
                // already held, room is 8, so a range 0..255 keeps only 0..7. A maximum below the
                // minimum adds nothing.
                std::uint64_t last = item.data;
                const std::uint64_t first = locals_.usageMinimum;
                const std::uint64_t room = kMaxUsages - locals_.usages.size();
                if (last >= first && last - first + 1 > room) {
                    // The kernel keeps the usages that fit and goes on.
                    if (room == 0) {
                        fail("more than 12288 usages before one main item");
                        break;
                    }
                    last = first + room - 1;
                }
                // The error check ends the loop if addUsage fails.
                for (std::uint64_t usage = first; usage <= last && error_.empty(); ++usage) {
                    addUsage(static_cast<std::uint32_t>(usage), item.size);
                }
                break;
            }
            default:
                break;
        }
    }

    void addUsage(std::uint32_t value, std::size_t size) {
        if (locals_.usages.size() >= kMaxUsages) {
            fail("more than 12288 usages before one main item");
            return;
        }
        DeclaredUsage usage{value, size};
        // A 1- or 2-byte usage takes the current page in its upper 16 bits. A 4-byte one already
        // carries its own page.
        if (size <= 2) usage.value = withPage(value, globals_.usagePage);
        locals_.usages.push_back(usage);
    }

    static std::uint32_t withPage(std::uint32_t usage, std::uint32_t page) {
        // Page 0x01 with usage 0x30 gives 0x00010030.
        return ((page & 0xFFFF) << 16) | (usage & 0xFFFF);
    }

    // A Usage Page declared after short usages but before their main item applies to them,
    // back to the first usage already on that page (the kernel's rule).
    void applyLastUsagePage() {
        // Take Usage Page 0x0C, Usage 0xE9, Usage Page 0x01, Usage 0x30, then a main item. Walking
        // back, 0x00010030 is already on page 1, so the walk stops and 0x000C00E9 keeps page 0x0C.
        const std::uint32_t page = globals_.usagePage & 0xFFFF;
        for (auto usage = locals_.usages.rbegin(); usage != locals_.usages.rend(); ++usage) {
            if (usage->size > 2) continue;
            if ((usage->value >> 16) == page) break;
            usage->value = withPage(usage->value, page);
        }
    }

    void main(const Item& item) {
        // Runs before every main item, so a collection's usage also sees the latest page.
        applyLastUsagePage();
        switch (item.tag) {
            case kCollection:
                // Only the low byte of the data is the collection type.
                openCollection(item.data & 0xFF);
                break;
            case kEndCollection:
                if (collections_.empty()) {
                    fail("an end of collection without a collection");
                } else {
                    collections_.pop_back();
                    // Attribution to a top-level collection lasts until the outermost collection
                    // closes, so fields in nested collections count toward it.
                    if (collections_.empty()) currentTopLevel_.reset();
                }
                break;
            case kInput:
                addField(ReportKind::Input);
                break;
            case kOutput:
                addField(ReportKind::Output);
                break;
            case kFeature:
                addField(ReportKind::Feature);
                break;
            default:
                break;  // unknown main items (trailing zero bytes, for one) are ignored
        }
        // Local state ends with every main item, unknown ones and End Collection included.
        locals_ = Locals{};
    }

    void openCollection(std::uint32_t type) {
        if (collections_.size() == kMaxCollectionDepth) {
            fail("collections nested too deeply");
            return;
        }
        // Only an outermost Application collection becomes a top-level entry. One nested in
        // another collection does not, and neither does an outermost collection of another type,
        // whose fields then belong to no collection. The entry's usage is the first usage declared
        // before it, or 0.
        if (collections_.empty() && type == kApplicationCollection) {
            const std::uint32_t usage = locals_.usages.empty() ? 0 : locals_.usages.front().value;
            currentTopLevel_ = topLevel_.size();
            HidCollectionSummary collection;
            collection.usagePage = static_cast<std::uint16_t>(usage >> 16);
            collection.usage = static_cast<std::uint16_t>(usage & 0xFFFF);
            topLevel_.push_back(std::move(collection));
        }
        collections_.push_back(type);
    }

    void addField(ReportKind kind) {
        // Report Size 8 and Report Count 6 add 48 bits to the running total of that kind and id.
        const std::uint64_t bits =
            static_cast<std::uint64_t>(globals_.reportSize) * globals_.reportCount;
        if (globals_.reportId != 0) usesReportIds_ = true;
        const auto id = static_cast<std::uint8_t>(globals_.reportId);
        // reportBits_ totals per kind and id over the whole descriptor, whatever collection the
        // field is in.
        std::uint64_t& total = reportBits_[{kind, id}];
        total += bits;
        // The limit is checked on the running total, so many small fields can exceed it together.
        if (total > kMaxReportBits) fail("a report longer than 16383 bytes");
        // Fields outside every top-level collection belong to no collection's lengths.
        if (currentTopLevel_) collectionBits_[{*currentTopLevel_, kind, id}] += bits;
    }

    // Rounds bits up to bytes and adds the report-id byte: 48 bits give 7, and 12 bits give 3.
    static int lengthOf(std::uint64_t bits) { return static_cast<int>((bits + 7) / 8 + 1); }

    // A collection's lengths take the largest per-id total within that collection. The interface's
    // feature length takes the largest total across the descriptor.
    ReportDescriptorSummary summarise() const {
        ReportDescriptorSummary summary;
        summary.collections = topLevel_;
        summary.usesReportIds = usesReportIds_;
        for (const auto& [key, bits] : reportBits_) {
            if (key.first == ReportKind::Feature) {
                summary.largestFeatureLength =
                    std::max(summary.largestFeatureLength, lengthOf(bits));
            }
        }
        // A set per collection removes ids repeated across kinds and yields them in ascending
        // order.
        std::vector<std::set<std::uint8_t>> ids(topLevel_.size());
        for (const auto& [key, bits] : collectionBits_) {
            const auto& [index, kind, id] = key;
            HidCollectionSummary& collection = summary.collections[index];
            int& length = kind == ReportKind::Input    ? collection.inputLength
                          : kind == ReportKind::Output ? collection.outputLength
                                                       : collection.featureLength;
            length = std::max(length, lengthOf(bits));
            if (id != 0) ids[index].insert(id);
            // collectionBits_ is ordered by collection, then kind, then id, so each collection's
            // input ids come out ascending and once each, 0 included.
            if (kind == ReportKind::Input) collection.inputReportIds.push_back(id);
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            summary.collections[i].reportIds.assign(ids[i].begin(), ids[i].end());
        }
        return summary;
    }

    std::span<const std::uint8_t> bytes_;
    std::string error_;
    std::size_t itemAt_ = 0;
    Globals globals_;
    std::vector<Globals> globalStack_;
    Locals locals_;
    std::vector<std::uint32_t> collections_;  // types of the open collections, outermost first
    std::vector<HidCollectionSummary> topLevel_;
    // Index into topLevel_ of the open top-level collection; empty outside one.
    std::optional<std::size_t> currentTopLevel_;
    bool usesReportIds_ = false;
    // Keyed by kind and report id; id 0 means the report has no id.
    std::map<std::pair<ReportKind, std::uint8_t>, std::uint64_t> reportBits_;
    std::map<std::tuple<std::size_t, ReportKind, std::uint8_t>, std::uint64_t> collectionBits_;
};

}  // namespace

// Each call uses a fresh parser, so no state survives between descriptors.
ReportDescriptorParse parseReportDescriptor(std::span<const std::uint8_t> bytes) {
    return DescriptorParser(bytes).run();
}

}  // namespace tq58n::platform
