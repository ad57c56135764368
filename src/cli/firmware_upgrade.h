#pragma once
// The firmware upgrade as tq58nctl runs it: the image from a file or the one the program
// carries, the programming component over the session's backend, the progress bar on the
// terminal, and the firmware-too-old flow when a command finds a mouse too old to configure.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/configured_mouse.h"
#include "cli/reporter.h"
#include "cli/session.h"
#include "firmware/upgrade_worker.h"

namespace tq58n::cli {

// The bytes of an image file; nullopt with the reason in error when it cannot be read or is far
// too large to be an image.
std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path, std::string& error);

// The image source for the upgrade: the file's bytes when given, else the carried image.
firmware::ImageSource imageSource(std::optional<std::vector<std::uint8_t>> fileImage);

// Runs the upgrade dialog's worker on the session's mouse with a progress bar; the messages it
// shows are collected in messages. With inBootLoader the target is the mouse's boot loader
// (USB 0x0C45:0x7300), which is programmed without the enter-ISP report.
firmware::UpgradeResult runUpgradeDialog(Session& session, const Reporter& reporter,
                                         const texts::TextTables& texts,
                                         const firmware::ImageSource& image,
                                         std::vector<std::string>& messages,
                                         bool inBootLoader = false);

// The firmware-too-old flow for a command that loads the configuration: asks first unless
// --yes, then runs the flow with the upgrade dialog; search is the connection timer's
// handler that the flow restarts. True when the firmware was upgraded.
bool upgradeTooOldFirmware(ConfiguredMouse& mouse, const Reporter& reporter,
                           std::function<void()> search);

}  // namespace tq58n::cli
