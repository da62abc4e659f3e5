#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace zktest {

// A real deadline generous enough for a cold Chromium on a busy machine.
constexpr int kGenerousMs = 60'000;

// Blocks until the next event arrives (or `wakeMs` passes) and runs it: the primitive every
// wait here is made of, so no test spins on the event loop.
void waitForNextEvent(int wakeMs);

// Runs events, blocking between them, until `done()` holds or `ms` of real time passed;
// returns done(). A wake-up timer re-checks `done` for changes made on other threads (server
// handlers), which post no event.
bool waitUntil(const std::function<bool()>& done, int ms = kGenerousMs);

// waitUntil, also woken by every change the file system reports for `path` (a file or a
// folder): for work another process does.
bool waitForChange(const QString& path, const std::function<bool()>& done, int ms = 5000);

// Waits until the window of `widget` (shown) is exposed, for at most `ms`; true when it is.
bool waitUntilExposed(QWidget& widget, int ms = kGenerousMs);

// Lets the event loop go round `rounds` times (each turn runs the events queued before it):
// for checking that something does NOT follow an action, where there is no event to wait for.
void runQueuedEvents(int rounds);

}  // namespace zktest
