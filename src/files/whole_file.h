#pragma once
// Reading and writing the user's files whole. Reads take only regular files and stop at a size
// limit, so a FIFO, a device node or an endless file can neither hang nor exhaust the program.
// Writes go to a temporary file beside the target and are renamed into place: a failed write
// leaves the old file as it was. A symbolic link is written through to its target, and the
// target keeps its permission bits.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq58n::files {

enum class ReadError {
    None,
    Missing,     // no such file
    NotRegular,  // a folder, FIFO, socket or device node
    TooLarge,    // larger than the caller's limit
    Unreadable,  // no permission, or the read failed
};

struct WholeFile {
    std::vector<std::uint8_t> bytes;
    ReadError error = ReadError::None;
    std::string reason;  // on failure, why in a few words ("it is a folder")
    bool ok() const { return error == ReadError::None; }
};

// The whole file when it is a regular file (or a link to one) of at most `maxBytes` bytes.
[[nodiscard]] WholeFile readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// "Cannot read 'PATH': REASON." for a failed read.
std::string readFailure(const std::filesystem::path& path, const WholeFile& file);

// Writes `bytes` as the new content of `path` (through a symbolic link to its target). Empty on
// success, otherwise one sentence saying what failed; the old file is then untouched.
[[nodiscard]] std::string writeWholeFile(const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string writeWholeFile(const std::filesystem::path& path, std::string_view text);

// Whether writeWholeFile could replace `path` now: empty when it can, otherwise the sentence
// the write would fail with. Lets a command refuse before it changes anything else.
[[nodiscard]] std::string writeProblem(const std::filesystem::path& path);

}  // namespace tq58n::files
