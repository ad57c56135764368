#pragma once
// The upgrade dialog's worker: loads the carried image into the programming component, starts
// it and follows its progress until it reaches 100 (success), the status asks for a second try
// (11 wrong boot-loader family, 14 password refused: one retry each), or the progress stops
// moving for more than 11,500 polls (failure).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/sleeper.h"
#include "firmware/programmer.h"
#include "firmware/upgrade_settings.h"
#include "texts/text_tables.h"

namespace tq58n::firmware {

// The upgrade dialog: its progress bar and the messages at the end.
class UpgradeView {
public:
    virtual ~UpgradeView() = default;
    virtual void setProgressRange(int maximum) = 0;  // the bar runs from 0 to maximum
    virtual void setProgress(int position) = 0;
    virtual void showMessage(const std::string& text) = 0;
};

enum class UpgradeOutcome {
    Succeeded,   // all code was sent; "Upgrade finish." shown
    Failed,      // "upgrade error !!" shown
    NotStarted,  // image, ids, password or start refused; nothing shown
    Refused,     // the stand-in image and a real mouse: the reason shown
};

struct UpgradeResult {
    UpgradeOutcome outcome = UpgradeOutcome::NotStarted;
    int status = 0;  // the programming component's last status
    // The dialog ends with OK, after which the device search resumes, unless the upgrade was
    // refused: the same mouse would only be found again.
    bool endedWithOk() const { return outcome != UpgradeOutcome::Refused; }
};

// Fills the buffer with the image to program and gives its size (0: none); ReadImageResource
// for the carried image.
using ImageSource = std::function<std::size_t(std::vector<std::uint8_t>&)>;

inline constexpr int kStallPolls = 11'500;
inline constexpr const char* kUpgradeErrorText = "upgrade error !!";
inline constexpr const char* kStandInRefusedText =
    "This build carries no firmware for the TQ-58N, only a stand-in image for the virtual "
    "mouse, so the mouse was left as it is. A genuine firmware image is needed to upgrade it.";

struct UpgradeServices {
    Programmer& programmer;
    UpgradeView& view;
    device::Sleeper& sleeper;  // the 1 ms polls and the pause before the success message
    const texts::TextTables& texts;
    // The pause before the success message, when it goes elsewhere than the polls: it gives the
    // restarted mouse time to come back, so a traced run shows it among the mouse's pauses.
    device::Sleeper* finishPause = nullptr;
};

UpgradeResult runUpgrade(const UpgradeServices& services, const UpgradeSettings& settings,
                         const ImageSource& readImage);

}  // namespace tq58n::firmware
