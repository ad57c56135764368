// backup and restore: the mouse's whole memory with the per-profile application settings of
// set.ini, to and from a backup file (*.bf, the Windows program's format).

#include <memory>

#include "app/user_settings.h"
#include "cli/configured_mouse.h"
#include "cli/verbs.h"
#include "config/backup_restore.h"
#include "files/whole_file.h"

namespace tq58n::cli {
namespace {

// Arguments of both verbs: backup uses file and force, restore uses file and yes. Each verb gets
// its own instance, which CLI11 fills in while parsing.
struct BackupArgs {
    std::string file;
    bool yes = false;
    bool force = false;
};

// Refuses an existing file unless --force is given, then opens the mouse through
// withConfiguration. Every failure returns the reporter's status; success prints the file and the
// memory size.
int runBackup(const BackupArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    if (!args.force && fileExists(args.file)) {
        return reporter.fail(kFailed, args.file + " already exists; give --force to replace it.");
    }
    // Refused before the mouse is read when the file could not be written anyway.
    if (const auto problem = files::writeProblem(args.file); !problem.empty()) {
        return reporter.fail(kFailed, problem);
    }
    return withConfiguration(options, reporter, [&](ConfiguredMouse& mouse) {
        const app::UserSettings settings;
        const auto loaded = settings.load(mouse.texts);
        // Copied into the model before Backup is called, so the backup is made from a model that
        // holds set.ini's applications. Profile n takes application n.
        mouse.model.update(config::model_change::kApplications,
                           [&](config::ConfigurationModel& model) {
                               for (std::size_t n = 0; n < loaded.applications.size(); ++n) {
                                   model.profiles[n].application = loaded.applications[n];
                               }
                           });
        // Backup passes an empty handler where restore passes the one that writes set.ini.
        config::BackupRestore backup(mouse.sync.services(), mouse.sync, {});
        // The byte count reported on success is the highest memory address plus one, so a
        // memoryTop of 0x7FFF reports 32768 bytes.
        const auto size = mouse.model.read([](const auto& m) { return m.memoryTop + 1; });
        const auto result = backup.Backup(args.file);
        // Each outcome either fails with its own message or, for Written, falls through to the
        // report. NoMouse goes through the reporter's own no-mouse status.
        switch (result.outcome) {
            case config::BackupOutcome::Written:
                break;
            case config::BackupOutcome::NoMouse:
                return reporter.noMouse();
            case config::BackupOutcome::ReadFailed:
                return reporter.fail(kFailed,
                                     "The mouse did not answer every read of its memory (unplugged "
                                     "or busy); nothing was written to " +
                                         args.file + ".");
            case config::BackupOutcome::CannotWrite:
                return reporter.fail(kFailed, result.problem);
        }
        if (reporter.json()) {
            reporter.document({{"backup", args.file}, {"memory_size", size}});
        } else {
            reporter.text("Backed up " + std::to_string(size) + " bytes of the mouse's memory to " +
                          args.file + ".\n");
        }
        return static_cast<int>(kSuccess);
    });
}

// Opens and size-checks the file first. Then, inside withConfiguration, which also gets --yes, it
// asks through confirmRestore before calling Restore.
int runRestore(const BackupArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    // Checked before the question, so that a file that cannot be restored is refused at once.
    if (const auto read = files::readRegularFile(args.file, config::kLargestBackupFile);
        !read.ok()) {
        return reporter.fail(kFailed, "Cannot open " + args.file + ": " + read.reason + ".");
    }
    return withConfiguration(
        options, reporter,
        [&](ConfiguredMouse& mouse) {
            // Collects the outcome of writing the applications to set.ini. Its handler is given to
            // BackupRestore, and failure() is asked after Restore returns.
            app::SettingsWriteBack settings(mouse.texts, mouse.model);
            config::BackupRestore restore(mouse.sync.services(), mouse.sync, settings.handler());
            // A refused confirmation fails with kFailed and never reaches Restore.
            if (!restore.confirmRestore()) return reporter.fail(kFailed, "Nothing was restored.");
            const auto result = restore.Restore(args.file);
            switch (result.outcome) {
                case config::RestoreOutcome::Restored:
                    break;
                case config::RestoreOutcome::NoMouse:
                    return reporter.noMouse();
                case config::RestoreOutcome::CannotOpen:
                    return reporter.fail(kFailed, result.problem);
                case config::RestoreOutcome::InvalidFormat:
                    return reporter.fail(
                        kFailed, args.file + ": " + mouse.texts.msgStr[texts::msg::kInvalidFormat]);
                case config::RestoreOutcome::Empty:
                    return reporter.fail(kFailed, args.file +
                                                      " holds no memory to restore; nothing was "
                                                      "written to the mouse.");
            }
            // Checked only after a successful Restore. When set.ini could not be written, the
            // mouse already holds the backup and the verb still ends with kFailed.
            if (const auto failure = settings.failure("restored"); !failure.empty()) {
                return reporter.fail(kFailed, failure);
            }
            if (reporter.json()) {
                reporter.document({{"restored", args.file},
                                   {"memory_size", result.memorySize},
                                   {"older_version", result.olderVersion}});
            } else {
                reporter.text("Restored " + std::to_string(result.memorySize) +
                              " bytes into the mouse's memory from " + args.file +
                              (result.olderVersion
                                   ? " (an older backup without application settings: they were "
                                     "cleared)"
                                   : "") +
                              ".\n");
            }
            return static_cast<int>(kSuccess);
        },
        args.yes);
}

}  // namespace

void addBackupVerbs(CLI::App& app, Action& selected) {
    // A shared_ptr because CLI11 writes the parsed FILE and flag into it during parsing, and the
    // selected action reads it later, after this function has returned.
    auto backupArgs = std::make_shared<BackupArgs>();
    auto* backup = app.add_subcommand(
        "backup", "Save the mouse's whole memory and the profiles' applications to a backup file");
    backup->add_option("FILE", backupArgs->file, "The backup file (*.bf)")->required();
    backup->add_flag("--force", backupArgs->force, "Replace the file when it exists");
    // selected is captured by reference, so the Action that main passes in must outlive parsing.
    // The action keeps backupArgs alive by holding its own copy of the shared_ptr.
    backup->callback([&selected, backupArgs] {
        selected = [backupArgs](const GlobalOptions& options, const Reporter& reporter) {
            return runBackup(*backupArgs, options, reporter);
        };
    });

    auto restoreArgs = std::make_shared<BackupArgs>();
    auto* restore = app.add_subcommand(
        "restore", "Write a backup file into the mouse and take over its profiles' applications");
    restore->add_option("FILE", restoreArgs->file, "The backup file (*.bf)")->required();
    restore->add_flag("--yes", restoreArgs->yes, "Do not ask first");
    // Same scheme for restore, with its own argument object, so backup's --force and restore's
    // --yes never share storage.
    restore->callback([&selected, restoreArgs] {
        selected = [restoreArgs](const GlobalOptions& options, const Reporter& reporter) {
            return runRestore(*restoreArgs, options, reporter);
        };
    });
}

}  // namespace tq58n::cli
