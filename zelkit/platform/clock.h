#pragma once

#include <zelkit/zelkit_export.h>

#include <cstdint>
#include <memory>

namespace zelkit::platform {

/// The one source of time for the library. Every pause and wait reads it, so a
/// test can install a clock that moves on without real sleeping.
///
/// Threads: clock() is process-wide: a host or test installs its clock (setClock) and sets the
/// pause scale before other threads use the library.
class ZELKIT_EXPORT Clock {
  public:
    virtual ~Clock() = default;
    /// Wall-clock time in nanoseconds since 1970 (the "current date and time").
    virtual int64_t wallNs() const = 0;
    /// Monotonic time in nanoseconds, for measuring spans.
    virtual int64_t monotonicNs() const = 0;
    /// The wall clock read cheaply, to the tick of the system timer: for mixing into random
    /// state many times a microsecond. By default wallNs().
    virtual int64_t coarseWallNs() const { return wallNs(); }
    /// Blocks for about ms milliseconds without letting events run.
    virtual void sleepMs(int ms) = 0;

    /// The current date and time to the whole second.
    int64_t wallSeconds() const { return wallNs() / 1'000'000'000; }
};

/// The real clock.
///
/// Threads: any thread. sleepMs blocks the calling thread without running its event loop.
class ZELKIT_EXPORT SystemClock : public Clock {
  public:
    int64_t wallNs() const override;
    int64_t monotonicNs() const override;
    int64_t coarseWallNs() const override;
    void sleepMs(int ms) override;
};

/// A clock that never waits: time moves only when advanced, and by `stepNs` on
/// every reading, so loops that poll it finish quickly and deterministically.
///
/// Threads: one thread at a time (every reading moves it on). sleepMs only advances it: nothing
/// blocks.
class ZELKIT_EXPORT ManualClock : public Clock {
  public:
    /// Starts at `startWallNs` (wall time) and 0 (monotonic); every reading moves it by `stepNs`.
    explicit ManualClock(int64_t startWallNs = 1'700'000'000'000'000'000,
                         int64_t stepNs = 1'000'000);
    int64_t wallNs() const override;
    int64_t monotonicNs() const override;
    void sleepMs(int ms) override;
    /// Moves both readings on by `ms`.
    void advanceMs(int64_t ms);

  private:
    mutable int64_t elapsedNs_ = 0;
    int64_t startWallNs_;
    int64_t stepNs_;
};

/// The clock in force; the system clock unless one was installed.
ZELKIT_EXPORT Clock& clock();
/// Installs a clock (nullptr restores the system clock). Returns the previous one.
ZELKIT_EXPORT std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c);

/// A factor every pause of the library is multiplied by (default 1.0).
ZELKIT_EXPORT double pauseScale();
ZELKIT_EXPORT void setPauseScale(double factor);

}  // namespace zelkit::platform
