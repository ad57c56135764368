#pragma once
// Time seam for the short pauses and 1-ms polls of the feature transaction: real sleeps in the
// product, counted and instantaneous in tests.

namespace tq58n::device {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int milliseconds) = 0;
};

class SystemSleeper final : public Sleeper {
public:
    void sleepMs(int milliseconds) override;
};

}  // namespace tq58n::device
