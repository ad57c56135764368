#pragma once
// The configuration logic wired to a virtual mouse, with timers on a manual clock and a UI
// host that records what it was asked to show.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "config/configuration_sync.h"
#include "integration/virtual_rig.h"

namespace tq58n::test {

// Called from the loader thread and the test's own thread alike, so it keeps its records
// thread-safe.
class RecordingUi final : public config::UiEvents, public config::UiQuestions {
public:
    void showProgress(double fraction) override {
        std::lock_guard lock(mutex);
        progress.push_back(fraction);
    }
    void hideProgress() override { ++hidden; }
    void modelChanged(std::uint64_t, unsigned) override { ++modelChanges; }
    void showMessage(const std::string& text, const std::string&) override {
        std::lock_guard lock(mutex);
        messages.push_back(text);
    }
    bool askYesNo(const std::string& text, const std::string& caption) override {
        std::lock_guard lock(mutex);
        questions.push_back(caption + ": " + text);
        return answerYes;
    }
    void closeEditors() override { ++editorsClosed; }
    void bringToFront() override { ++broughtToFront; }
    void displayState(int level, int profile, bool angleSnapping) override {
        std::lock_guard lock(mutex);
        display = {level, profile, angleSnapping ? 1 : 0};
    }
    void configurationLoaded() override { ++loads; }

    std::mutex mutex;  // guards the containers and `display`
    std::vector<double> progress;
    std::atomic<int> hidden = 0, modelChanges = 0, editorsClosed = 0, broughtToFront = 0, loads = 0;
    std::vector<std::string> messages, questions;
    bool answerYes = true;
    std::array<int, 3> display{-9, -9, -9};
};

struct SyncRig : VirtualRig {
    SyncRig() : VirtualRig(false) {}

    config::ModelStore model;
    RecordingUi ui;
    device::ManualScheduler scheduler;
    texts::TextTables texts;
    config::ConfigurationSync sync{
        {commands, discovery, connection, model, ui, ui, scheduler, sleeper, texts}};

    config::ConfigurationModel loaded() {
        EXPECT_EQ(sync.LoadConfiguration(), config::LoadOutcome::Loaded);
        return model.snapshot();
    }
};

// A virtual mouse whose configuration is loaded, with a clean traffic log.
class LoadedMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        mouse = rig.plug();
        (void)rig.loaded();
        mouse->traffic().clear();
    }
    SyncRig rig;
    std::shared_ptr<emulator::VirtualMouse> mouse;
};

}  // namespace tq58n::test
