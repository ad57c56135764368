#pragma once
// An upgrade dialog that records what the worker shows: progress ranges, each new position and
// the closing message.

#include <string>
#include <vector>

#include "firmware/upgrade_worker.h"

namespace tq58n::firmware {

class RecordingView final : public UpgradeView {
public:
    void setProgressRange(int maximum) override { ranges.push_back(maximum); }
    void setProgress(int position) override {
        if (positions.empty() || positions.back() != position) positions.push_back(position);
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<int> ranges, positions;
    std::vector<std::string> messages;
};

}  // namespace tq58n::firmware
