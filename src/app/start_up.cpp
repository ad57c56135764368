/*
 * Parses command-line switches and makes the start-up decision in a fixed order. "/langid=" is
 * stored first, then "/close" sends Quit and returns. Next the language id is read back from
 * set.ini, and only then is the instance channel claimed.
 */
#include "app/start_up.h"

#include "app/settings.h"
#include "ini/ascii_case.h"

namespace tq58n::app {
namespace {}  // namespace

Arguments parseArguments(const std::vector<std::string>& arguments) {
    Arguments parsed;
    for (const auto& argument : arguments) {
        // Lower-casing the whole word also lower-cases the value after "langid=".
        const std::string word = ini::asciiLower(argument);
        if (word == "/close" || word == "--close") {
            parsed.close = true;
        } else if (word == "/hide" || word == "--hide") {
            parsed.hide = true;
        } else if (word.starts_with("/langid=")) {
            // Eight is the length of "/langid=". A later langid switch replaces an earlier one.
            parsed.languageId = word.substr(8);
        } else if (word.starts_with("--langid=")) {
            parsed.languageId = word.substr(9);
        }
    }
    return parsed;
}

StartDecision decideStart(const std::vector<std::string>& arguments,
                          const std::filesystem::path& settingsFile,
                          platform::InstanceChannel& channel) {
    const Arguments parsed = parseArguments(arguments);
    StartDecision decision;
    decision.hiddenStart = parsed.hide;
    if (parsed.languageId)
        decision.settingsError = storeLanguageId(settingsFile, *parsed.languageId);
    if (parsed.close) {
        // Nobody listening is no failure: the request is simply dropped.
        (void)channel.send(platform::InstanceRequest::Quit);
        decision.outcome = StartOutcome::SentClose;
        return decision;
    }
    decision.languageId = loadLanguageId(ini::IniDocument::load(settingsFile));
    if (!channel.claim()) {
        // A hidden second start sends nothing and just ends.
        if (!parsed.hide) (void)channel.send(platform::InstanceRequest::ComeToFront);
        decision.outcome = StartOutcome::SecondInstance;
        return decision;
    }
    decision.outcome = StartOutcome::Running;
    return decision;
}

}  // namespace tq58n::app
