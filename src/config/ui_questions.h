#pragma once
// What an operation asks the user and waits for: Yes/No, a message to acknowledge with OK, a
// file, a name. Called on the thread that runs the operation (the device thread in a session),
// between exchanges, so no device lock is held while the question waits. The defaults answer
// No, acknowledge at once and choose nothing.

#include <optional>
#include <string>

namespace tq58n::config {

// What a file question offers: an existing file to open, or a name to save under.
struct FileQuestion {
    std::string caption;
    std::string filter;  // e.g. "Backup files (*.bf)"
    std::string suggestedName;
    bool save = false;
};

class UiQuestions {
public:
    virtual ~UiQuestions() = default;

    // Anything but Yes counts as No.
    virtual bool askYesNo(const std::string& /*text*/, const std::string& /*caption*/) {
        return false;
    }
    // A message box whose OK the operation waits for before it goes on. False when the box
    // was closed without OK because the program ends: the operation stops what it repeats.
    virtual bool acknowledge(const std::string& /*text*/, const std::string& /*caption*/) {
        return true;
    }
    // The chosen path, or nothing when cancelled.
    virtual std::optional<std::string> chooseFile(const FileQuestion& /*question*/) {
        return std::nullopt;
    }
    // The entered text, or nothing when cancelled.
    virtual std::optional<std::string> enterName(const std::string& /*prompt*/,
                                                 const std::string& /*current*/) {
        return std::nullopt;
    }
};

}  // namespace tq58n::config
