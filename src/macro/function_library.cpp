/*
 * Builds the function tree's categories from ini files. loadBuiltinLibrary reads four fixed
 * section prefixes from one file; loadUserLibraries reads one category per .ini file of a folder,
 * and each file names its own prefix in its DB section. Within one call, both pass the same
 * counter to every readEntries call, so entries without a path get "@_INTERNAL_" numbers that run
 * on across that call's categories. readEntries reads sections prefix0, prefix1 and on, until the
 * first one without a name, and cuts names and paths to the product's buffer lengths.
 */
#include "macro/function_library.h"

#include <algorithm>
#include <system_error>

#include "functions/describe_assignment.h"
#include "ini/ascii_case.h"
#include "ini/private_profile.h"

namespace tq58n::macro {
namespace {

// The product reads names into 200-character buffers and paths into 1024.
constexpr std::size_t kNameLimit = 199;
constexpr std::size_t kPathLimit = 1023;

// Counts bytes, not characters; e.g. a 250-byte name keeps its first 199 bytes.
std::string limited(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Entries prefix0, prefix1 ... up to the first section without a name.
std::vector<MacroListItem> readEntries(const ini::IniDocument& ini, const std::string& prefix,
                                       const std::filesystem::path& iniFolder,
                                       const texts::TextTables& texts, int& number) {
    std::vector<MacroListItem> entries;
    for (int n = 0;; ++n) {
        const std::string section = prefix + std::to_string(n);
        const std::string name = ini.getString(section, "name", ini::kAbsent);
        // A section without a name ends the list, so entries after a gap in the numbering are
        // never read.
        if (name == ini::kAbsent) break;
        MacroListItem item;
        item.kind = ListKind::Function;
        item.name = limited(name, kNameLimit);
        item.desc = limited(ini.getString(section, "desc", ""), kNameLimit);
        const std::string path = ini.getString(section, "path", ini::kAbsent);
        // An empty path counts as none and gets an internal name instead.
        if (path != ini::kAbsent && !path.empty()) {
            // A relative path is taken from the library file's own folder, so that a library
            // and its macro files travel together.
            std::filesystem::path file(limited(path, kPathLimit));
            item.path = (file.is_relative() ? iniFolder / file : file).string();
        } else {
            item.path = "@_INTERNAL_" + std::to_string(number);
        }
        // The counter advances for every entry, with or without a path; e.g. a second entry
        // without a path, after one with a path, gets @_INTERNAL_1.
        ++number;
        // Narrowing to a byte keeps only the value modulo 256; e.g. op1 = 257 becomes 1.
        item.type = static_cast<std::int32_t>(ini.getInt(section, "type", 0));
        item.p1 = static_cast<std::uint8_t>(ini.getInt(section, "op1", 0));
        item.p2 = static_cast<std::uint8_t>(ini.getInt(section, "op2", 0));
        item.p3 = static_cast<std::uint8_t>(ini.getInt(section, "op3", 0));
        // Without a description of its own a function is described as its button would be.
        if (item.desc.empty() && item.type > 0 && item.type <= functions::type::kLast) {
            item.desc = functions::DescribeAssignment(
                texts, {static_cast<std::uint8_t>(item.type), item.p1, item.p2, item.p3});
        }
        entries.push_back(std::move(item));
    }
    return entries;
}

}  // namespace

std::vector<FunctionCategory> loadBuiltinLibrary(const std::filesystem::path& iniPath,
                                                 const texts::TextTables& texts) {
    const auto ini = ini::IniDocument::load(iniPath);
    // The categories carry the class names of the button dialog; media keys its type name.
    const std::vector<std::pair<std::string, std::string>> prefixes{{"Advanced", texts.classStr[2]},
                                                                    {"Mouse", texts.classStr[0]},
                                                                    {"Keyboard", texts.classStr[1]},
                                                                    {"Consumer", texts.typeStr[6]}};
    std::vector<FunctionCategory> categories;
    // One counter runs through all four categories, so internal numbers stay distinct across the
    // built-in library.
    int number = 0;
    for (const auto& [prefix, name] : prefixes) {
        // Relative macro paths are resolved against the built-in file's own folder.
        categories.push_back(
            {name, prefix, readEntries(ini, prefix, iniPath.parent_path(), texts, number)});
    }
    return categories;
}

std::vector<FunctionCategory> loadUserLibraries(const std::filesystem::path& folder,
                                                const texts::TextTables& texts) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Errors end the scan quietly: a missing folder gives no categories, and a failing increment
    // stops with the files found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        // The extension matches in any ASCII case; the error-code form of is_regular_file leaves
        // out an entry whose type cannot be read instead of throwing.
        if (ini::asciiLower(it->path().extension().string()) == ".ini" && it->is_regular_file(kind))
            files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting by path gives the same category order on every
    // run.
    std::sort(files.begin(), files.end());
    std::vector<FunctionCategory> categories;
    // Numbering starts at 0 here, apart from the built-in library's count.
    int number = 0;
    for (const auto& file : files) {
        const auto ini = ini::IniDocument::load(file);
        const std::string name = ini.getString("DB", "name", ini::kAbsent);
        const std::string tag = ini.getString("DB", "tag", ini::kAbsent);
        // The tag is used uncut as the section prefix; only the shown name is limited.
        if (name == ini::kAbsent || tag == ini::kAbsent) continue;
        categories.push_back({limited(name, kNameLimit), tag,
                              readEntries(ini, tag, file.parent_path(), texts, number)});
    }
    return categories;
}

}  // namespace tq58n::macro
