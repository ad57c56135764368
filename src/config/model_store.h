#pragma once
// The one configuration model of a connected mouse. The device thread changes it, any thread
// reads it; every read and change holds the store's lock, and readers that need more than a
// moment take a copy. Every change says what it changed and moves the revision on, so that a
// view knows whether its copy is stale and what to draw again.

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "config/configuration_model.h"

namespace tq58n::config {

// What a change touched.
namespace model_change {
inline constexpr unsigned kIdentity = 1u << 0;       // memory top, profile and level counts
inline constexpr unsigned kCurrent = 1u << 1;        // current profile, DPI level, level mask
inline constexpr unsigned kDpi = 1u << 2;            // the DPI levels' X and Y, X-Y independent
inline constexpr unsigned kOptions = 1u << 3;        // report rate, lift-off, angle snapping, lift
inline constexpr unsigned kProfiles = 1u << 4;       // names, colours, enable flags
inline constexpr unsigned kButtons = 1u << 5;        // assignments and their texts
inline constexpr unsigned kMacros = 1u << 6;         // the macro slot table
inline constexpr unsigned kShellSettings = 1u << 7;  // options kept on the PC
inline constexpr unsigned kApplications = 1u << 8;   // each profile's application, kept on the PC
inline constexpr unsigned kAll = (1u << 9) - 1;
// The changes that the mouse holds (all but the PC-side ones).
inline constexpr unsigned kInMouse = kAll & ~(kShellSettings | kApplications);
}  // namespace model_change

class ModelStore {
public:
    // Called after each change, outside the lock, on the changing thread. Set it before any
    // other thread uses the store.
    using Listener = std::function<void(std::uint64_t revision, unsigned changes)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    ConfigurationModel snapshot() const {
        std::lock_guard lock(mutex_);
        return model_;
    }
    // The model with the revision it has.
    std::pair<ConfigurationModel, std::uint64_t> versioned() const {
        std::lock_guard lock(mutex_);
        return {model_, revision_};
    }
    std::uint64_t revision() const {
        std::lock_guard lock(mutex_);
        return revision_;
    }

    void replace(ConfigurationModel model, unsigned changes = model_change::kAll) {
        std::uint64_t revision;
        {
            std::lock_guard lock(mutex_);
            model_ = std::move(model);
            revision = ++revision_;
        }
        notify(revision, changes);
    }
    // Runs `change` on the model under the lock and gives back what it returns; `changes` are
    // the model_change flags of what it may touch.
    template <typename Change>
    auto update(unsigned changes, Change&& change) {
        std::unique_lock lock(mutex_);
        const std::uint64_t revision = ++revision_;
        if constexpr (std::is_void_v<decltype(std::forward<Change>(change)(model_))>) {
            std::forward<Change>(change)(model_);
            lock.unlock();
            notify(revision, changes);
        } else {
            auto result = std::forward<Change>(change)(model_);
            lock.unlock();
            notify(revision, changes);
            return result;
        }
    }
    template <typename Read>
    auto read(Read&& reader) const {
        std::lock_guard lock(mutex_);
        return std::forward<Read>(reader)(std::as_const(model_));
    }

private:
    void notify(std::uint64_t revision, unsigned changes) const {
        if (listener_) listener_(revision, changes);
    }

    mutable std::mutex mutex_;
    ConfigurationModel model_;
    std::uint64_t revision_ = 0;
    Listener listener_;
};

}  // namespace tq58n::config
