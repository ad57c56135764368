// keyboard.ini (the on-screen keyboard's layout) and the scan-code table's text.

#include "functions/keyboard_layout.h"
#include "functions/scan_code_table.h"
#include "scratch_file.h"
#include "texts/text_tables.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const texts::TextTables texts;
    const auto path = fuzz::writeScratch("keyboard.ini", data, size);
    const auto layout = functions::LoadKeyboardLayout(path, texts);
    // However many keys the file lists, the loaded layout must hold at most kMaxKeys; more stops
    // the run as a crash.
    if (layout.keys.size() > functions::KeyboardLayout::kMaxKeys) __builtin_trap();

    // The same bytes are read again as little-endian UTF-16: 0x41, 0x00 gives u'A'. With an odd
    // size the last byte is dropped, since size / 2 rounds down.
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    // The parsed table is then queried with the input's first byte as a scan code, or 0 for empty
    // input.
    const auto table = functions::parseScanCodeTable(text);
    (void)functions::usageFromScanCode(table, size > 0 ? data[0] : 0);
    return 0;
}
