// Macro files (.mf): every reader, the rename rewrite, and the steps of the data as the editor
// describes them.

#include "macro/macro_file.h"
#include "scratch_file.h"
#include "texts/text_tables.h"

using namespace tq58n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const texts::TextTables texts;
    const auto path = fuzz::writeScratch("input.mf", data, size);
    (void)macro::readMacroHeader(path);
    (void)macro::readMacroFileForButton(path, 100);
    const auto read = macro::readMacroFile(path);
    if (const auto* file = std::get_if<macro::MacroFile>(&read)) {
        for (const auto& step : file->steps) (void)macro::DescribeStep(texts, step);
        (void)file->header.listSize();
        // What was read writes back and reads again as the same steps.
        const auto copy = fuzz::scratchFolder() / "copy.mf";
        if (!macro::writeMacroFile(copy, file->header.name, file->header.type, file->steps, 0)) {
            const auto again = macro::readMacroFile(copy);
            if (std::get<macro::MacroFile>(again).steps != file->steps) __builtin_trap();
        }
        (void)macro::renameMacroFile(path, "renamed", 1);
    }
    const auto steps = macro::parseStepsWithEnd(std::span(data, size));
    for (const auto& step : steps.steps) (void)macro::DescribeStep(texts, step);
    return 0;
}
