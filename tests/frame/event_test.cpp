/*
 * Covers the order in which Event runs its handlers, arguments passed by reference, and handlers
 * that change the list or raise the event again during a raise.
 */
#include <gtest/gtest.h>

#include <QString>

#include <zelkit/frame/event.h>

using zelkit::Event;

TEST(Event, HandlersRunInOrderAndMayChangeReferenceArguments) {
    Event<QString&> ev;
    QString log;
    ev.connect([&](QString& s) {
        log += "1";
        s = "changed";
    });
    ev.connect([&](QString& s) { log += "2:" + s; });
    QString arg = "orig";
    ev(arg);
    EXPECT_EQ(arg, "changed");
    EXPECT_EQ(log, "12:changed");
}

TEST(Event, HandlersMayConnectAndDisconnectWhileRaised) {
    Event<> ev;
    int first = 0, second = 0, late = 0;
    Event<>::Id secondId = 0;
    ev.connect([&] {
        ++first;
        // On the second raise this id is already gone, and disconnecting it again does no harm.
        ev.disconnect(secondId);      // the second handler no longer runs
        ev.connect([&] { ++late; });  // runs from the next raise on
    });
    secondId = ev.connect([&] { ++second; });
    ev();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    ev();
    // That raise adds another late handler, which waits its turn, so the count is 1.
    EXPECT_EQ(late, 1);
}

TEST(Event, AHandlerMayRaiseTheEventAgain) {
    Event<int> ev;
    std::vector<int> seen;
    ev.connect([&](int depth) {
        seen.push_back(depth);
        if (depth < 3) ev(depth + 1);
    });
    ev(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
