#pragma once
// Keeps the configuration model and the mouse in step: the connection-time load, the memory
// size probe, the write that follows each kind of edit (clicks at once, drags and switches after
// a debounce), the changes the mouse reports by itself, lift calibration, button commits and the
// reset to defaults.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

#include "config/factory_defaults_cache.h"
#include "config/model_store.h"
#include "config/ui_events.h"
#include "config/ui_questions.h"
#include "device/command_set.h"
#include "device/connection.h"
#include "device/discovery.h"
#include "device/scheduler.h"
#include "device/sleeper.h"
#include "functions/button_assignment.h"
#include "texts/text_tables.h"

namespace tq58n::config {

// The main window's one-shot timers.
namespace timer {
inline constexpr int kConnection = 2;
inline constexpr int kDpiWrite = 3;
inline constexpr int kReportRateWrite = 4;
inline constexpr int kAngleSnappingWrite = 5;
inline constexpr int kLiftWrite = 9;
}  // namespace timer

namespace debounce {
inline constexpr int kDpiMs = 200;
inline constexpr int kOptionMs = 1000;  // report rate, lift-off, angle snapping
}  // namespace debounce

enum class LoadOutcome {
    Skipped,         // an upgrade is running
    NoMouse,         // nothing found; the model is unchanged
    FirmwareTooOld,  // handed to the upgrade flow instead of loading
    Loaded,
};

enum class Axis { X, Y };

// What an input report of the mouse's vendor collection was.
enum class VendorReport {
    Status,      // profile or DPI changed on the mouse; the model has taken it over
    ShowWindow,  // the mouse asks for the main window
    TiltTouch,   // tilt or touch event for the injected-input services
    Other,
};

struct SyncServices {
    device::CommandSet& commands;
    device::Discovery& discovery;
    device::Connection& connection;
    ModelStore& model;
    UiEvents& events;
    UiQuestions& questions;
    device::Scheduler& scheduler;
    device::Sleeper& sleeper;
    const texts::TextTables& texts;
};

class ConfigurationSync {
public:
    explicit ConfigurationSync(SyncServices services) : s_(services) {}

    // The services it works with, for the flows built beside it (backup and restore).
    const SyncServices& services() const { return s_; }

    // Runs when a mouse with firmware too old to configure was found, instead of the load.
    void setFirmwareTooOldHandler(std::function<void()> handler) {
        firmwareTooOld_ = std::move(handler);
    }
    // Where loads keep the mouse's factory defaults between runs; null (the default) asks the
    // mouse for every default at each load. The cache must outlive its use here.
    void setDefaultsCache(FactoryDefaultsCache* cache) { defaultsCache_ = cache; }
    // Resets the PC-side per-profile settings file as part of a reset (the model's copy is reset
    // by Reset itself).
    void setSaveSettingsHandler(std::function<void()> handler) {
        saveSettings_ = std::move(handler);
    }

    // The connection sequence: find the mouse, read everything, resolve defaults. Two loads never
    // run at once; a second waits for the first.
    LoadOutcome LoadConfiguration();
    // Highest usable address of the mouse's memory: 0x7FF to 0xFFFF.
    std::uint32_t ProbeMemoryTop();

    // Edits, called on the user-interface thread; the model changes at once.
    void dragDpi(int level, Axis axis, int step);
    void dragReportRate(int position);  // slider position 0-7 = 7 − report interval
    void dragLift(int distance);        // 0-7
    void toggleAngleSnapping();
    void clickDpiLevel(int level);
    void toggleDpiLevelMask(int level);
    void clickProfile(int profile);
    void toggleProfileEnabled(int profile);
    void setXyIndependent(bool independent);

    // "Auto adjust": the mouse calibrates while `runDialog` shows the calibration dialog; when it
    // is not confirmed the value held before is sent back.
    void autoAdjustLift(const std::function<bool()>& runDialog);
    // The calibration value as stored in the mouse.
    std::uint16_t readLiftCalibration();
    // "Manual adjust": `runDialog` gets the stored value and a way to try a value on the mouse,
    // and gives the confirmed value or nothing. A confirmed value is stored; otherwise the old
    // value is sent back.
    void manualAdjustLift(
        const std::function<std::optional<std::uint16_t>(
            std::uint16_t current, const std::function<void(std::uint16_t)>& tryValue)>& runDialog);

    // Commits a button settings result: model slot, description, the four bytes and apply.
    void ApplyAssignment(int profile, int button, functions::ButtonAssignment assignment);

    // An input report of the mouse's vendor collection.
    VendorReport onVendorReport(std::span<const std::uint8_t> report);

    // "Reset": asks first; on Yes resets the PC-side profile settings, drops pending writes,
    // writes the reset image and loads again. False when nothing was done.
    bool Reset();
    // The two halves of Reset, for hosts that ask on one thread and write on another.
    bool confirmReset();
    void writeResetImage();

private:
    void writeDirtyDpiLevels();
    void writeOptionBits(std::uint8_t mask, std::uint8_t value, bool onlyWhenConnected);
    void recomputeSoleLeftClick(ConfigurationModel& model) const;
    void loadButtons(ConfigurationModel& model);
    // The cached defaults for the identity when one fresh answer of the mouse agrees with them.
    std::optional<FactoryDefaults> confirmedCachedDefaults(const device::MouseIdentity& identity);

    SyncServices s_;
    std::function<void()> firmwareTooOld_;
    std::function<void()> saveSettings_;
    FactoryDefaultsCache* defaultsCache_ = nullptr;
    std::mutex loadMutex_;
    std::array<bool, layout::kDpiLevelCount> dpiDirty_{};  // user-interface thread only
};

}  // namespace tq58n::config
