#pragma once
// The name under which an application is shown as a profile's name: the description the desktop
// gives the executable when it has one, else the file's own name without its extension.

#include <functional>
#include <string>

namespace tq58n::app {

// The desktop's description of an executable (on Linux the Name= of its desktop entry); empty
// when the desktop knows none.
using DescriptionLookup = std::function<std::string(const std::string& path)>;

// Both '/' and '\' separate folders, so that paths written by the Windows program (carried in
// backup files) get the same names. The description is looked up for ".exe" files (in any case,
// as Wine games are) and for files without an extension (native executables); other files keep
// their file name.
std::string AppDisplayName(const std::string& path, const DescriptionLookup& describe);

}  // namespace tq58n::app
