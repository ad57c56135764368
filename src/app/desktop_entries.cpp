/*
 * Builds a lookup from executables to the Name= of desktop application entries. scan walks each
 * folder recursively and skips entries whose relative path was already seen, hidden or
 * non-application entries, and those without a name. It files the Exec= program and TryExec= under
 * their absolute path or bare command. describe tries the exact path first and then the path's
 * file name among bare commands.
 */
#include "app/desktop_entries.h"

#include <set>

#include "ini/private_profile.h"

namespace tq58n::app {
namespace {

constexpr std::string_view kGroup = "Desktop Entry";

// The words of an Exec= value, with double quotes and backslash escapes undone.
std::vector<std::string> words(const std::string& exec) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, inWord = false;
    // Double quotes switch quoting and are not kept, and a backslash escapes the next character
    // only inside quotes. An empty pair still makes a word because it sets inWord: a "b c" ""
    // gives a, b c and an empty word.
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word.push_back(exec[++i]);
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) out.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) out.push_back(std::move(word));
    return out;
}

}  // namespace

std::string DesktopEntryIndex::programOf(const std::string& exec) {
    const auto parts = words(exec);
    std::size_t i = 0;
    // Skips an env launcher and its VAR=value words, so "env FOO=1 app --x" gives app. An Exec=
    // with nothing after the assignments gives an empty string, which scan ignores.
    if (i < parts.size() && (parts[i] == "env" || parts[i] == "/usr/bin/env")) {
        ++i;
        while (i < parts.size() && parts[i].find('=') != std::string::npos) ++i;
    }
    return i < parts.size() ? parts[i] : std::string();
}

DesktopEntryIndex DesktopEntryIndex::scan(const std::vector<std::filesystem::path>& folders) {
    DesktopEntryIndex index;
    std::set<std::string> seen;
    for (const auto& folder : folders) {
        std::error_code error;
        // An error opening or advancing the walk ends this folder only; the other folders are
        // still read.
        for (std::filesystem::recursive_directory_iterator it(folder, error), end;
             !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error) || it->path().extension() != ".desktop") continue;
            // Desktop file ids include the sub-folder; the file's path relative to the folder
            // stands for it.
            if (!seen.insert(it->path().lexically_relative(folder).string()).second) continue;
            const auto entry = ini::IniDocument::load(it->path());
            // Type defaults to Application and Hidden to false, so entries without those keys are
            // kept.
            if (entry.getString(kGroup, "Type", "Application") != "Application" ||
                entry.getString(kGroup, "Hidden", "false") == "true") {
                continue;
            }
            const std::string name = entry.getString(kGroup, "Name", "");
            if (name.empty()) continue;
            for (const auto& program : {programOf(entry.getString(kGroup, "Exec", "")),
                                        entry.getString(kGroup, "TryExec", "")}) {
                if (program.empty()) continue;
                // Programs starting with '/' go to byPath_; all others, relative paths included,
                // go to byCommand_.
                auto& table = program.starts_with('/') ? index.byPath_ : index.byCommand_;
                table.emplace(program, name);  // the first entry found wins
            }
        }
    }
    return index;
}

std::string DesktopEntryIndex::describe(const std::string& path) const {
    if (const auto found = byPath_.find(path); found != byPath_.end()) return found->second;
    const auto slash = path.rfind('/');
    // A path without a slash gets no bare-command match either, so "firefox" alone gives empty.
    if (slash == std::string::npos) return {};
    // Only the last component is looked up: "/opt/x/bin/foo" matches an entry whose Exec= starts
    // with a plain foo.
    if (const auto found = byCommand_.find(path.substr(slash + 1)); found != byCommand_.end()) {
        return found->second;
    }
    return {};
}

}  // namespace tq58n::app
