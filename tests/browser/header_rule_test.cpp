// One header rule for every request the library sends: a header holding a line break is
// refused, by the HTTP client and by the lite engine alike.
#include <gtest/gtest.h>

#include <zelkit/engines/browser.h>
#include <zelkit/engines/lite_transfer_p.h>
#include <zelkit/platform/curl_session_p.h>
#include <zelkit/platform/http_client_p.h>
#include "support/engines.h"
#include "support/test_site.h"
#include "support/wait.h"

namespace {

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new zktest::BrowserEnvironment);

TEST(HeaderRule, TheHttpClientAndTheLiteEngineRefuseALineBreakAlike) {
    zktest::TestSite site;
    const QString url = site.url("/target.html");
    for (const QByteArray& value : {QByteArray("a\r\nX-Evil: 1"), QByteArray("a\nb"),
                                    QByteArray("a\rb"), QByteArray("a\0b", 3)}) {
        zelkit::platform::HttpRequest rq;
        rq.url = url;
        rq.headers = {{"X-Test", value}};
        const zelkit::platform::HttpResponse http = zelkit::platform::httpRequest(rq);

        zelkit::lite::TransferSet transfers;
        zelkit::lite::TransferRequest lr;
        lr.url = url;
        lr.headerLines = {"X-Test: " + value};
        std::optional<zelkit::lite::TransferResult> lite;
        transfers.start(lr, [&](const zelkit::lite::TransferResult& r) { lite = r; });
        EXPECT_FALSE(lite) << "a refused transfer still completes from the event loop";
        ASSERT_TRUE(zktest::waitUntil([&] { return lite.has_value(); }));

        EXPECT_EQ(http.curlCode, 43);
        EXPECT_EQ(http.curlError, zelkit::platform::badHeaderMessage());
        EXPECT_EQ(lite->curlCode, http.curlCode);
        EXPECT_EQ(lite->error, http.curlError);
        EXPECT_EQ(lite->status, 0) << "nothing was sent";
    }
    EXPECT_TRUE(site.agents().empty());

    // A navigation with such a header fails as one with a wrong address does: its error page.
    auto browser = zelkit::platform::createBrowser("lite");
    bool done = false;
    browser->DocumentComplete.connect([&](zelkit::platform::BrowserObject o, const QString&) {
        done = done || o == browser->Object();
    });
    browser->Navigate2(url, 0, {}, {}, QString("X-Test: a") + QChar(0) + "b");
    ASSERT_TRUE(zktest::waitUntil([&] { return done; }));
    EXPECT_TRUE(browser->Document()->innerHTML().contains(zelkit::platform::badHeaderMessage()));
    EXPECT_TRUE(site.agents().empty());
}

}  // namespace
