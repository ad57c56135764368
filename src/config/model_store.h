#pragma once
// The one configuration model of a connected mouse. The loader, the workers and the
// user-interface thread take turns changing it; every read and change holds the store's lock,
// and readers that need more than a moment take a copy.

#include <mutex>
#include <utility>

#include "config/configuration_model.h"

namespace tq58n::config {

class ModelStore {
public:
    ConfigurationModel snapshot() const {
        std::lock_guard lock(mutex_);
        return model_;
    }
    void replace(ConfigurationModel model) {
        std::lock_guard lock(mutex_);
        model_ = std::move(model);
    }
    // Runs `change` on the model under the lock and gives back what it returns.
    template <typename Change>
    auto update(Change&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<Change>(change)(model_);
    }
    template <typename Read>
    auto read(Read&& reader) const {
        std::lock_guard lock(mutex_);
        return std::forward<Read>(reader)(std::as_const(model_));
    }

private:
    mutable std::mutex mutex_;
    ConfigurationModel model_;
};

}  // namespace tq58n::config
