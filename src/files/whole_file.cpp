#include "files/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace tq58n::files {
namespace {

namespace fs = std::filesystem;

// Link chains longer than this are loops, as the kernel counts them.
constexpr int kMaxLinkDepth = 40;

WholeFile failed(ReadError error, std::string reason) {
    return WholeFile{.bytes = {}, .error = error, .reason = std::move(reason)};
}

std::string systemReason() {
    return std::strerror(errno);
}

// The file a write to `path` must replace: `path` itself, or the end of its chain of links
// (which need not exist yet).
std::optional<fs::path> writeTarget(const fs::path& path, std::string& problem) {
    fs::path target = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
        const fs::path link = fs::read_symlink(target, error);
        if (error) {
            problem = "Cannot follow the link '" + target.string() + "': " + error.message() + ".";
            return std::nullopt;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    problem = "Cannot write '" + path.string() + "': too many levels of symbolic links.";
    return std::nullopt;
}

// An existing target must be a regular file that the user may write; a missing one is fine.
std::string targetProblem(const fs::path& target, std::optional<fs::perms>& keptPermissions) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error) return "Cannot write '" + target.string() + "': " + error.message() + ".";
    if (!fs::is_regular_file(status)) {
        return "Cannot write '" + target.string() + "': it is not a regular file.";
    }
    // Opened for appending, so nothing in it changes: a read-only file stays read-only.
    std::ofstream probe(target, std::ios::binary | std::ios::app);
    if (!probe) return "Cannot write '" + target.string() + "': " + systemReason() + ".";
    keptPermissions = status.permissions();
    return {};
}

fs::path temporaryBeside(const fs::path& target) {
    fs::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

// Creates the temporary file exclusively, so that a link left at its name is never followed;
// a stale temporary file from an interrupted run is removed first.
std::FILE* createTemporary(const fs::path& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file || errno != EEXIST) return file;
    std::error_code error;
    const fs::file_type type = fs::symlink_status(temporary, error).type();
    if (type != fs::file_type::regular && type != fs::file_type::symlink) {
        errno = EEXIST;
        return nullptr;
    }
    fs::remove(temporary, error);
    return std::fopen(temporary.c_str(), "wbx");
}

}  // namespace

WholeFile readRegularFile(const fs::path& path, std::size_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return failed(ReadError::Missing, "No such file or directory");
    }
    if (error) return failed(ReadError::Unreadable, error.message());
    if (fs::is_directory(status)) return failed(ReadError::NotRegular, "it is a folder");
    if (!fs::is_regular_file(status)) {
        return failed(ReadError::NotRegular, "it is not a regular file");
    }
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (const auto size = fs::file_size(path, error); !error && size > maxBytes) {
        return failed(ReadError::TooLarge, tooLarge);
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(ReadError::Unreadable, systemReason());
    WholeFile file;
    char chunk[64 * 1024];
    // A file that grows while it is read still stops one chunk past the limit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        file.bytes.insert(file.bytes.end(), chunk, chunk + in.gcount());
        if (file.bytes.size() > maxBytes) return failed(ReadError::TooLarge, tooLarge);
    }
    if (in.bad()) return failed(ReadError::Unreadable, "the file could not be read");
    return file;
}

std::string readFailure(const fs::path& path, const WholeFile& file) {
    return "Cannot read '" + path.string() + "': " + file.reason + ".";
}

std::string writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::string problem;
    const auto target = writeTarget(path, problem);
    if (!target) return problem;
    std::optional<fs::perms> permissions;
    if (problem = targetProblem(*target, permissions); !problem.empty()) return problem;

    const fs::path temporary = temporaryBeside(*target);
    std::FILE* file = createTemporary(temporary);
    if (!file) return "Cannot write '" + target->string() + "': " + systemReason() + ".";
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed) {
        problem = "Cannot write '" + target->string() + "': " + systemReason() + ".";
        fs::remove(temporary, error);
        return problem;
    }
    if (permissions) fs::permissions(temporary, *permissions, error);
    if (!error) fs::rename(temporary, *target, error);
    if (error) {
        problem = "Cannot replace '" + target->string() + "': " + error.message() + ".";
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return problem;
    }
    return {};
}

std::string writeWholeFile(const fs::path& path, std::string_view text) {
    return writeWholeFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string writeProblem(const fs::path& path) {
    std::string problem;
    const auto target = writeTarget(path, problem);
    if (!target) return problem;
    std::optional<fs::perms> permissions;
    if (problem = targetProblem(*target, permissions); !problem.empty()) return problem;
    // The folder must take the temporary file.
    const fs::path temporary = temporaryBeside(*target);
    std::FILE* file = createTemporary(temporary);
    if (!file) return "Cannot write '" + target->string() + "': " + systemReason() + ".";
    std::fclose(file);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return {};
}

}  // namespace tq58n::files
