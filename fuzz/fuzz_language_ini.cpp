// language.ini: the loader over a file of any content, for the default language's section.

#include "scratch_file.h"
#include "texts/language.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::writeScratch("language.ini", data, size);
    texts::TextTables tables;
    texts::LoadLanguage(tables, 1033, path);
    texts::LoadLanguage(tables, 0, path);
    return 0;
}
