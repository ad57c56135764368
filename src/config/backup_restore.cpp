#include "config/backup_restore.h"

#include <cstdio>

#include "files/whole_file.h"

namespace tq58n::config {
namespace {

constexpr std::size_t kBackupReadPiece = 7;  // one memory read answers seven bytes
constexpr std::size_t kRestoreWritePiece = 32;
constexpr int kApplySettleMs = 10;

ApplicationTable applicationsOf(const ConfigurationModel& model) {
    ApplicationTable table;
    for (std::size_t p = 0; p < table.size(); ++p) table[p] = model.profiles[p].application;
    return table;
}

RestoreResult restoreEnded(RestoreOutcome outcome) {
    return {outcome, 0, false, {}};
}

}  // namespace

std::string BackupRestore::proposedFileName(int year, int month, int day) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    return std::string("mouse_") + date;
}

std::optional<std::vector<std::uint8_t>> BackupRestore::readMemory() {
    const std::uint32_t top =
        s_.model.read([](const ConfigurationModel& m) { return m.memoryTop; });
    const std::size_t size = std::size_t{top} + 1;
    // Room for the last read, which may reach past the top.
    std::vector<std::uint8_t> buffer(size + kBackupReadPiece + 3, 0);
    s_.events.showProgress(0);
    for (std::size_t address = 0; address <= top; address += kBackupReadPiece) {
        if (!s_.commands.ReadBlock(static_cast<std::uint32_t>(address),
                                   std::span(buffer).subspan(address, kBackupReadPiece))) {
            s_.events.hideProgress();
            return std::nullopt;
        }
        s_.events.showProgress(static_cast<double>(address) / static_cast<double>(size));
    }
    buffer.resize(size);
    return buffer;
}

BackupResult BackupRestore::Backup(const std::filesystem::path& file) {
    if (!s_.connection.connected()) return {BackupOutcome::NoMouse, {}};
    const auto memory = readMemory();
    if (!memory) return {BackupOutcome::ReadFailed, {}};
    const auto bytes = serializeBackup(*memory, s_.model.read(applicationsOf));
    s_.events.showProgress(1.0);
    s_.events.hideProgress();
    // Through a temporary file beside the target, so that a failed write never destroys an
    // older backup of the same name.
    if (auto problem = files::writeWholeFile(file, bytes); !problem.empty()) {
        return {BackupOutcome::CannotWrite, std::move(problem)};
    }
    return {BackupOutcome::Written, {}};
}

bool BackupRestore::confirmRestore() {
    return s_.questions.askYesNo(s_.texts.msgStr[texts::msg::kRestoreQuestion],
                                 s_.texts.buttonStr[texts::caption::kRestore]);
}

RestoreResult BackupRestore::Restore(const std::filesystem::path& file) {
    if (!s_.connection.connected()) return restoreEnded(RestoreOutcome::NoMouse);
    const files::WholeFile read = files::readRegularFile(file, kLargestBackupFile);
    if (!read.ok()) {
        RestoreResult result = restoreEnded(RestoreOutcome::CannotOpen);
        result.problem = files::readFailure(file, read);
        return result;
    }
    const auto parsed = parseBackup(read.bytes);
    switch (parsed.outcome) {
        case BackupParse::Ok:
            break;
        case BackupParse::Empty:
            return restoreEnded(RestoreOutcome::Empty);
        case BackupParse::InvalidFormat:
        case BackupParse::Truncated:
            // A file that ends early is refused like a foreign one, before anything reaches
            // the mouse: half a memory image would leave the mouse inconsistent.
            s_.events.showMessage(s_.texts.msgStr[texts::msg::kInvalidFormat], "");
            return restoreEnded(RestoreOutcome::InvalidFormat);
    }

    const auto& memory = parsed.file.memory;
    const std::uint64_t failedBefore = s_.commands.failedExchanges();
    s_.events.showProgress(0);
    for (std::size_t address = 0; address < memory.size(); address += kRestoreWritePiece) {
        const std::size_t length = std::min(kRestoreWritePiece, memory.size() - address);
        s_.commands.WriteBlock(static_cast<std::uint32_t>(address),
                               std::span(memory).subspan(address, length));
        s_.events.showProgress(static_cast<double>(address) / static_cast<double>(memory.size()));
    }
    s_.events.showProgress(1.0);
    s_.commands.applyConfiguration();
    s_.sleeper.sleepMs(kApplySettleMs);
    s_.events.hideProgress();
    if (s_.commands.failedExchanges() != failedBefore) {
        // What the mouse holds now is read again; the PC side keeps what it had.
        sync_.LoadConfiguration();
        return restoreEnded(RestoreOutcome::WriteFailed);
    }

    // The older version carries no applications: its (empty) table clears the current one.
    s_.model.update(model_change::kApplications, [&](ConfigurationModel& model) {
        for (std::size_t p = 0; p < parsed.file.applications.size(); ++p) {
            model.profiles[p].application = parsed.file.applications[p];
        }
    });
    if (saveSettings_) saveSettings_();
    sync_.LoadConfiguration();
    return {RestoreOutcome::Restored, memory.size(), parsed.file.olderVersion, {}};
}

}  // namespace tq58n::config
