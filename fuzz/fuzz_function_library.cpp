// Function libraries: the built-in list (bulitin.ini) and a user library (library/*.ini), with
// the macro files their entries name.

#include "macro/function_library.h"
#include "scratch_file.h"
#include "texts/text_tables.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const texts::TextTables texts;
    const auto builtin = fuzz::writeScratch("bulitin.ini", data, size);
    (void)macro::loadBuiltinLibrary(builtin, texts);
    const auto user = fuzz::writeScratch("library/user.ini", data, size);
    (void)macro::loadUserLibraries(user.parent_path(), texts);
    return 0;
}
