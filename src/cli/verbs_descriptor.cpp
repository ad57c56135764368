// tq58nctl descriptor FILE: the report-descriptor decoding that discovery relies on, made
// visible for users debugging their devices.

#include <cstdio>

#include "cli/verbs.h"
#include "platform/descriptor_file.h"
#include "platform/report_descriptor.h"

namespace tq58n::cli {

namespace {

// Masks the value to 16 bits, so the result is always "0x" and four lowercase digits: 0x1234 gives
// "0x1234", and 0x10001 gives "0x0001". The eight-character buffer holds those six characters and
// the terminating NUL.
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof(text), "0x%04x", value & 0xFFFF);
    return text;
}

// Joins the ids with ", ", so {1, 2} gives "1, 2". An empty list gives "none" so that the text
// line is never left blank.
std::string idList(const std::vector<std::uint8_t>& ids) {
    if (ids.empty()) return "none";
    std::string text;
    for (const std::uint8_t id : ids) {
        if (!text.empty()) text += ", ";
        text += std::to_string(id);
    }
    return text;
}

// A summary with no collection gets a single line. Otherwise each collection gets a three-line
// block with hex usages and decimal byte lengths.
void printText(const Reporter& reporter, const platform::ReportDescriptorSummary& summary) {
    if (summary.collections.empty()) {
        reporter.text("No top-level collection.\n");
        return;
    }
    // Collections are numbered from 1 for the reader. JSON output gives no numbers and relies on
    // the array order.
    int number = 1;
    for (const auto& collection : summary.collections) {
        reporter.text("Collection " + std::to_string(number++) + ": usage page " +
                      hex4(collection.usagePage) + ", usage " + hex4(collection.usage) +
                      "\n  report ids: " + idList(collection.reportIds) + "\n  input " +
                      std::to_string(collection.inputLength) + " bytes, output " +
                      std::to_string(collection.outputLength) + " bytes, feature " +
                      std::to_string(collection.featureLength) + " bytes\n");
    }
}

// Gives the same fields as the text form, but as plain numbers rather than hex. An empty summary
// gives an empty "collections" array instead of a message. ordered_json keeps the keys in the
// order they are written here.
nlohmann::ordered_json toJson(const platform::ReportDescriptorSummary& summary) {
    nlohmann::ordered_json document = {{"collections", nlohmann::ordered_json::array()}};
    for (const auto& collection : summary.collections) {
        document["collections"].push_back({
            {"usage_page", collection.usagePage},
            {"usage", collection.usage},
            {"report_ids", collection.reportIds},
            {"input_length", collection.inputLength},
            {"output_length", collection.outputLength},
            {"feature_length", collection.featureLength},
        });
    }
    return document;
}

// Reads the file, then decodes it. A read error and a decode error both end with kFailed, and the
// decode error also names the byte offset of the item that failed. Output is produced only when
// both steps succeed.
int describe(const std::string& path, const Reporter& reporter) {
    const platform::DescriptorBytes file = platform::readReportDescriptorFile(path);
    if (!file.ok()) return reporter.fail(kFailed, file.error);
    const platform::ReportDescriptorParse parsed = platform::parseReportDescriptor(file.bytes);
    if (!parsed.ok()) {
        return reporter.fail(kFailed,
                             path + " is not a valid HID report descriptor: " + parsed.error +
                                 " (item at byte " + std::to_string(parsed.errorAt) + ").");
    }
    if (reporter.json()) {
        reporter.document(toJson(parsed.summary));
    } else {
        printText(reporter, parsed.summary);
    }
    return kSuccess;
}

}  // namespace

void addDescriptorVerbs(CLI::App& app, Action& selected) {
    auto* descriptor = app.add_subcommand(
        "descriptor",
        "Decode a HID report descriptor (a file such as sysfs's report_descriptor, or a hidraw "
        "node): each top-level collection's usage, report ids and report lengths");
    // The string is shared because CLI11 writes FILE into it while parsing, and the action stored
    // in selected reads it later. The lambda holds the shared pointer by value, so the string
    // outlives this function.
    auto file = std::make_shared<std::string>();
    descriptor->add_option("FILE", *file, "Descriptor file or hidraw node")->required();
    // The callback runs only when this subcommand is parsed. It does not describe anything itself;
    // it only selects the action, which runs later with the global options.
    descriptor->callback([&selected, file] {
        selected = [file](const GlobalOptions&, const Reporter& reporter) {
            return describe(*file, reporter);
        };
    });
}

}  // namespace tq58n::cli
