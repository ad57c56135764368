#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "build_config.h"
#include "cli/verbs.h"
#include "firmware/boot_loader_search.h"
#include "platform/hid_access.h"

namespace tq58n::cli {

namespace {

// "permission denied on /dev/hidraw3": the system's reason, in the middle of a sentence.
std::string openFailureText(const device::OpenFailure& failure) {
    std::string reason = failure.status.reason();
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(reason[0]));
    return reason + " on " + failure.path;
}

bool lackOfRights(const device::OpenFailure& failure) {
    return failure.status.error() == EACCES || failure.status.error() == EPERM;
}

}  // namespace

std::optional<std::string> openFailureMessage(const std::vector<device::OpenFailure>& failures,
                                              bool virtualMouse) {
    if (failures.empty()) return std::nullopt;
    const device::OpenFailure& failure = failures.front();
    if (lackOfRights(failure) && !virtualMouse) {
        return "No device !! " + openFailureText(failure) + ": see the README's udev section. " +
               platform::accessAdvice();
    }
    return "No device !! " + openFailureText(failure) + ".";
}

// No mouse was found: a mouse left in its boot loader is named as such, with the way out;
// when an interface that looks like the mouse could not be opened, or a
// device of the maker is plugged in but its nodes are closed to this user, say so and how to
// open them, instead of only that no mouse is there.
int reportNoMouse(const GlobalOptions& options, const Reporter& reporter, Session& session) {
    if (!firmware::findBootLoaders(session.backend()).empty()) {
        return reporter.fail(kNoMouse, kInBootLoaderText);
    }
    if (const auto message =
            openFailureMessage(session.discovery().openFailures(), options.virtualMouse)) {
        return reporter.fail(kNoMouse, *message);
    }
    if (options.virtualMouse) return reporter.noMouse();
    const auto closed = platform::inaccessibleMakerNodes(build::kMakerVendorId);
    if (closed.empty()) return reporter.noMouse();
    return reporter.fail(kNoMouse, closedNodesMessage(closed, build::kMakerVendorId));
}

std::string closedNodesMessage(const std::vector<platform::ClosedNode>& closed,
                               std::uint16_t vendorId) {
    std::string nodes;
    std::vector<std::uint16_t> products;
    for (const auto& node : closed) {
        nodes += (nodes.empty() ? "" : ", ") + node.node;
        if (std::find(products.begin(), products.end(), node.productId) == products.end()) {
            products.push_back(node.productId);
        }
    }
    std::string message =
        "No device !! A device of the mouse's maker is plugged in, but this user may not open " +
        nodes + ". " + platform::accessAdvice();
    // The rules file opens only the mouse's own product ids: the exact line for each closed
    // product, for a device of the maker that the build does not know.
    for (const std::uint16_t product : products) {
        char ids[16];
        std::snprintf(ids, sizeof(ids), "%04x:%04x", vendorId, product);
        message += std::string("\nThe udev rule line that opens ") + ids + ":\n" +
                   platform::udevRuleLine(vendorId, product);
    }
    return message;
}

void addDeviceVerbs(CLI::App& app, Action& selected) {
    auto* list = app.add_subcommand(
        "list", "List the HID interfaces that are a KALDOR TQ-58N, with what each says of itself");
    list->callback([&selected] {
        selected = [](const GlobalOptions& options, const Reporter& reporter) {
            return withBackend(options, reporter, [&](Session& session) {
                const auto mice = session.discovery().listMice();
                if (reporter.json()) {
                    nlohmann::ordered_json document = {{"mice", nlohmann::ordered_json::array()}};
                    for (const auto& mouse : mice) {
                        document["mice"].push_back({
                            {"path", mouse.path},
                            {"firmware_version", mouse.identity.firmwareVersion},
                            {"feature_variant", mouse.identity.featureVariant},
                            {"dpi_step_count", mouse.identity.dpiStepCount},
                        });
                    }
                    reporter.document(document);
                } else {
                    for (const auto& mouse : mice) {
                        reporter.text(mouse.path + "\n  firmware version " +
                                      std::to_string(mouse.identity.firmwareVersion) +
                                      ", feature variant " +
                                      std::to_string(mouse.identity.featureVariant) + ", " +
                                      std::to_string(mouse.identity.dpiStepCount) + " DPI steps\n");
                    }
                }
                if (mice.empty()) return reportNoMouse(options, reporter, session);
                return static_cast<int>(kSuccess);
            });
        };
    });
}

}  // namespace tq58n::cli
