#pragma once

#include <QDeadlineTimer>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/platform/yield_p.h>

// Lets events run until the browser is ready; false after 20 s.
inline bool waitReady(zelkit::zBrowser& b) {
    QDeadlineTimer deadline(20000);
    while (!b.Ready()) {
        if (deadline.hasExpired()) return false;
        zelkit::platform::yieldEvents();
    }
    return true;
}
