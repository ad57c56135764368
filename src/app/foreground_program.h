#pragma once
// Which program a focused window belongs to, as per-application switching compares it, when the
// compositor tells the focus (Wayland) rather than the X server: the process's executable, the
// Windows executable of a program under Wine or Proton (whose process runs the Wine loader), or
// a Flatpak program's app id (the name of its exported launcher).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_facts.h"

namespace tq58n::app {

// The file name of the Windows executable a Wine process runs ("Z:\games\Foo\Game.exe" ->
// "Game.exe"): the first argument, argv[0] first, that ends in ".exe" (any case); empty when
// none does.
std::string windowsExecutableName(const std::vector<std::string>& commandLine);

// Whether an executable file name is one of Wine's loaders ("wine", "wine64",
// "wine-preloader", "wine64-preloader"), as Wine and Proton games run them.
bool isWineLoader(std::string_view executableName);

// The name compared with the profiles' applications; empty when the program cannot be named.
std::string foregroundProgramName(const platform::ProcessFacts& facts, std::string_view appId);

// Focus reports are taken only from the compositor: the sender's unique bus name must be the
// current owner of one of the compositors' well-known names (empty owners: none runs).
bool fromCompositor(std::string_view sender, std::span<const std::string> compositorOwners);

}  // namespace tq58n::app
