#include "cli/trace_backend.h"

#include "cli/hex.h"

namespace tq58n::cli {

namespace {

std::string failureText(const device::HidStatus& status) {
    return status ? std::string() : " (failed: " + status.reason() + ")";
}

class TraceHandle final : public device::HidHandle {
public:
    TraceHandle(std::unique_ptr<device::HidHandle> inner, TraceBackend& trace)
        : inner_(std::move(inner)), trace_(trace) {}

    std::optional<int> featureReportLength() override { return inner_->featureReportLength(); }

    // A failed call's line carries the system's reason: "> 00 05 ... (failed: Broken pipe)", and
    // "< (failed: Broken pipe)" for a read that gave no report.
    device::HidStatus setFeature(std::span<const std::uint8_t> report) override {
        const device::HidStatus status = inner_->setFeature(report);
        trace_.writeLine("> " + hexBytes(report) + failureText(status));
        return status;
    }

    device::HidStatus getFeature(std::span<std::uint8_t> report) override {
        const device::HidStatus status = inner_->getFeature(report);
        trace_.writeLine(status ? "< " + hexBytes(report) : "<" + failureText(status));
        return status;
    }

    void cancel() override { inner_->cancel(); }

private:
    std::unique_ptr<device::HidHandle> inner_;
    TraceBackend& trace_;
};

}  // namespace

device::HidOpenResult TraceBackend::open(const std::string& path) {
    device::HidOpenResult handle = inner_.open(path);
    if (!handle) return handle;
    return device::HidOpenResult(std::make_unique<TraceHandle>(handle.take(), *this));
}

void TraceBackend::writeLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    out_ << line << '\n' << std::flush;
}

}  // namespace tq58n::cli
