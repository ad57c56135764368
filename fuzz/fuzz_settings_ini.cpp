// set.ini (and the INI reader under every INI file): parse, read the settings, store them back,
// edit and write the document out.

#include "app/settings.h"
#include "ini/private_profile.h"
#include "texts/text_tables.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const texts::TextTables texts;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ini::IniDocument document = ini::IniDocument::parse(text);
    const auto settings =
        app::LoadSettings(document, texts, [](const std::string& path) { return path; });
    (void)app::loadLanguageId(document);
    app::storeSettings(document, settings);
    // A document the program wrote reads back with the same settings.
    const auto reread = ini::IniDocument::parse(document.text());
    const auto again =
        app::LoadSettings(reread, texts, [](const std::string& path) { return path; });
    if (again.hotkey != settings.hotkey || again.osd != settings.osd) __builtin_trap();
    for (std::size_t n = 0; n < settings.applications.size(); ++n) {
        if (again.applications[n].enabled != settings.applications[n].enabled) __builtin_trap();
    }
    document.remove("QVX", "app0");
    document.set(text.substr(0, size / 2), "k", text.substr(size / 2));
    (void)document.text();
    return 0;
}
