#include "cli/trace_backend.h"

#include "cli/hex.h"

namespace tq58n::cli {

namespace {

class TraceHandle final : public device::HidHandle {
public:
    TraceHandle(std::unique_ptr<device::HidHandle> inner, TraceBackend& trace)
        : inner_(std::move(inner)), trace_(trace) {}

    std::optional<int> featureReportLength() override { return inner_->featureReportLength(); }

    bool setFeature(std::span<const std::uint8_t> report) override {
        trace_.writeLine("> " + hexBytes(report));
        return inner_->setFeature(report);
    }

    bool getFeature(std::span<std::uint8_t> report) override {
        const bool ok = inner_->getFeature(report);
        trace_.writeLine(ok ? "< " + hexBytes(report) : std::string("< (no report)"));
        return ok;
    }

    void cancel() override { inner_->cancel(); }

private:
    std::unique_ptr<device::HidHandle> inner_;
    TraceBackend& trace_;
};

}  // namespace

std::unique_ptr<device::HidHandle> TraceBackend::open(const std::string& path) {
    auto handle = inner_.open(path);
    if (!handle) return nullptr;
    return std::make_unique<TraceHandle>(std::move(handle), *this);
}

void TraceBackend::writeLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    out_ << line << '\n' << std::flush;
}

}  // namespace tq58n::cli
