#pragma once
// The factory defaults cache on disk: one small text file per mouse identity in the user's XDG
// cache folder ($XDG_CACHE_HOME/tq58n/, else ~/.cache/tq58n/). Files are read with a size limit
// and written through a temporary file, so a broken or foreign file only costs a full lookup.

#include <filesystem>
#include <optional>
#include <string>

#include "app/xdg_folders.h"
#include "config/factory_defaults_cache.h"

namespace tq58n::app {

// $XDG_CACHE_HOME/tq58n, else $HOME/.cache/tq58n; nothing without either.
std::optional<std::filesystem::path> defaultsCacheFolder(const Environment& environment);

class DefaultsCacheFiles final : public config::FactoryDefaultsCache {
public:
    explicit DefaultsCacheFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<config::FactoryDefaults> find(const device::MouseIdentity& identity) override;
    void store(const device::MouseIdentity& identity,
               const config::FactoryDefaults& defaults) override;

    // The file that holds the table of an identity.
    std::filesystem::path fileFor(const device::MouseIdentity& identity) const;

private:
    std::filesystem::path folder_;
};

// The file's text for an identity and its table, and the table back from such a text when it
// is whole and names exactly that identity.
std::string defaultsCacheText(const device::MouseIdentity& identity,
                              const config::FactoryDefaults& defaults);
std::optional<config::FactoryDefaults> parseDefaultsCache(const std::string& text,
                                                          const device::MouseIdentity& identity);

}  // namespace tq58n::app
