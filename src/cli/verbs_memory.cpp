/*
 * Adds the read and write subcommands, which inspect and change the mouse's memory. Each
 * subcommand's text arguments are parsed into a shared struct. Its CLI11 callback then stores a
 * closure in selected, and that closure later calls runRead or runWrite with the global options
 * and reporter. Both functions check every argument against the command's address limits before
 * withMouse opens a session, so a usage error never reaches the device. Read fetches the range in
 * pieces and prints a hex dump or JSON; write sends either one byte or a block.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "cli/hex.h"
#include "cli/parse.h"
#include "cli/verbs.h"

namespace tq58n::cli {

namespace {

constexpr std::int64_t kAddressLimit = 0xFFFFFF;    // read and commit commands carry 24 bits
constexpr std::int64_t kByteAddressLimit = 0xFFFF;  // the write-byte command carries 16
constexpr std::int64_t kMaxReadLength = 0x10000;    // the largest memory the mouse has
constexpr std::size_t kReadPiece = 32;              // read in pieces so that progress moves

struct ReadArgs {
    std::string address;
    std::string length;
};

struct WriteArgs {
    std::string address;
    std::vector<std::string> bytes;
};

// Example: ADDR 0xfffff0 with LEN 32 ends at 0xfffff0 + 32 - 1 = 0x100000f and is rejected, while
// LEN 16 ends exactly at 0xffffff and passes.
int runRead(const ReadArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    const auto address = parseNumber(args.address, 0, kAddressLimit);
    if (!address) return reporter.fail(kUsage, "ADDR must be a number from 0 to 0xffffff.");
    const auto length = parseNumber(args.length, 1, kMaxReadLength);
    if (!length) return reporter.fail(kUsage, "LEN must be a number from 1 to 65536.");
    if (*address + *length - 1 > kAddressLimit) {
        return reporter.fail(kUsage, "The range to read ends beyond address 0xffffff.");
    }
    return withMouse(options, reporter, [&](Session& session) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
        bool answered = true;
        // Every piece is 32 bytes except the last. LEN 70 reads at offsets 0, 32 and 64, in pieces
        // of 32, 32 and 6 bytes.
        for (std::size_t offset = 0; offset < bytes.size(); offset += kReadPiece) {
            // The fraction runs from 0 up to just below 1, and endProgress closes the display once
            // all pieces are done.
            reporter.progress("Reading", static_cast<double>(offset) / bytes.size());
            const auto piece =
                std::span(bytes).subspan(offset, std::min(kReadPiece, bytes.size() - offset));
            // ReadBlock sits left of &&, so it still runs after an earlier piece failed. Every
            // piece is attempted, and a single failure is reported after the loop.
            answered = session.commands().ReadBlock(static_cast<std::uint32_t>(*address + offset),
                                                    piece) &&
                       answered;
        }
        reporter.endProgress();
        if (!answered) return reporter.fail(kFailed, "The mouse did not answer every memory read.");
        const auto start = static_cast<std::uint32_t>(*address);
        if (reporter.json()) {
            reporter.document({{"address", start}, {"bytes", bytes}});
        } else {
            reporter.text(hexDump(start, bytes));
        }
        return static_cast<int>(kSuccess);
    });
}

int runWrite(const WriteArgs& args, const GlobalOptions& options, const Reporter& reporter) {
    // A lone byte goes through the write-byte command, whose address is 16 bits, so its ADDR stops
    // at 0xffff. Two or more bytes may start anywhere up to 0xffffff.
    const std::int64_t addressLimit = args.bytes.size() == 1 ? kByteAddressLimit : kAddressLimit;
    const auto address = parseNumber(args.address, 0, addressLimit);
    if (!address) {
        return reporter.fail(kUsage, args.bytes.size() == 1
                                         ? "ADDR must be a number from 0 to 0xffff for one byte."
                                         : "ADDR must be a number from 0 to 0xffffff.");
    }
    std::vector<std::uint8_t> bytes;
    for (const auto& text : args.bytes) {
        const auto value = parseNumber(text, 0, 0xFF);
        if (!value) return reporter.fail(kUsage, "'" + text + "' is not a byte value (0 to 0xff).");
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    // Example: ADDR 0xfffffe with three bytes ends at 0x1000000 and is refused before any
    // connection is made.
    if (*address + static_cast<std::int64_t>(bytes.size()) - 1 > kAddressLimit) {
        return reporter.fail(kUsage, "The range to write ends beyond address 0xffffff.");
    }
    return withMouse(options, reporter, [&](Session& session) {
        const auto start = static_cast<std::uint32_t>(*address);
        // One byte goes with the write-byte command, more through the staging area.
        const bool written = bytes.size() == 1 ? session.commands().WriteByte(
                                                     static_cast<std::uint16_t>(start), bytes[0])
                                               : session.commands().WriteBlock(start, bytes);
        // The change is noted before the result is checked, so the session records it even when
        // the write reports failure.
        session.noteMouseChanged();
        if (!written) return reporter.fail(kFailed, "The mouse did not take the write.");
        if (reporter.json()) {
            reporter.document({{"address", start}, {"written", bytes.size()}});
        } else {
            reporter.text("Wrote " + std::to_string(bytes.size()) +
                          (bytes.size() == 1 ? " byte" : " bytes") + " at " + hexAddress(start) +
                          ".\n");
        }
        return static_cast<int>(kSuccess);
    });
}

}  // namespace

void addMemoryVerbs(CLI::App& app, Action& selected) {
    // The arguments live in a shared_ptr because CLI11 writes the parsed text into them and the
    // stored closure reads them after this function returns.
    auto readArgs = std::make_shared<ReadArgs>();
    auto* read = app.add_subcommand("read", "Hex dump of the mouse's memory");
    read->add_option("ADDR", readArgs->address, "Start address (decimal or 0x hex)")
        ->type_name("ADDR")
        ->required();
    read->add_option("LEN", readArgs->length, "Number of bytes")->type_name("LEN")->required();
    // The callback runs only when the subcommand appears on the command line. It stores an Action
    // instead of acting, so all parsing finishes before the mouse is touched.
    read->callback([&selected, readArgs] {
        selected = [readArgs](const GlobalOptions& options, const Reporter& reporter) {
            return runRead(*readArgs, options, reporter);
        };
    });

    auto writeArgs = std::make_shared<WriteArgs>();
    auto* write = app.add_subcommand(
        "write",
        "Write bytes into the mouse's memory: one byte with the write-byte command, "
        "more as a block");
    write->add_option("ADDR", writeArgs->address, "Address (decimal or 0x hex)")
        ->type_name("ADDR")
        ->required();
    write->add_option("BYTE", writeArgs->bytes, "Byte values, 0 to 0xff")
        ->type_name("BYTE")
        ->required();
    write->callback([&selected, writeArgs] {
        selected = [writeArgs](const GlobalOptions& options, const Reporter& reporter) {
            return runWrite(*writeArgs, options, reporter);
        };
    });
}

}  // namespace tq58n::cli
