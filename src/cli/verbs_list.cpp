#include "cli/verbs.h"

namespace tq58n::cli {

void addDeviceVerbs(CLI::App& app, Action& selected) {
    auto* list = app.add_subcommand(
        "list", "List the HID interfaces that are a KALDOR TQ-58N, with what each says of itself");
    list->callback([&selected] {
        selected = [](const GlobalOptions& options, const Reporter& reporter) {
            return withBackend(options, reporter, [&](Session& session) {
                const auto mice = session.discovery().ListMice();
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
                if (mice.empty()) return reporter.noMouse();
                return static_cast<int>(kSuccess);
            });
        };
    });
}

}  // namespace tq58n::cli
