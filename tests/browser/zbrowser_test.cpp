// zBrowser's page and form operations, run against every engine on a loopback site.
#include <gtest/gtest.h>

#include <QWidget>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/browser_host_state_p.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/widgets/zxpbutton.h>
#include "support/clock_scope.h"
#include "support/engines.h"
#include "support/temp_dir.h"
#include "support/test_site.h"
#include "support/wait.h"

using zelkit::FieldTable;
using zelkit::ListModel;
using zelkit::zBrowser;
using zktest::Fields;

namespace {

// Drives one zBrowser per test on the engine named by the parameter. A test opens a page of the
// loopback site, acts on the control or its document, and then checks the control's state, the
// completions gathered in completed_ or the submissions the site recorded. Engine work arrives
// through the event loop, so results are waited for and not read straight after a call.
class ZBrowserTest : public zktest::WithSuiteSite<::testing::TestWithParam<std::string>> {
  protected:
    void SetUp() override {
        // Comes first, before a browser of that engine is made.
        ZK_REQUIRE_ENGINE(GetParam());
        zb_ = std::make_unique<zBrowser>(
            zelkit::platform::createBrowser(QString::fromStdString(GetParam())));
        zb_->DocumentComplete.connect([this](zelkit::platform::BrowserObject, QVariant& url) {
            completed_ << url.toString();
        });
        // The site is shared by the suite, and received() counts from 0 by default, so a
        // submission left by an earlier test would be taken for a new one.
        site_->clearSubmissions();
    }
    // The override is global state; dropping it keeps a test that holds Ctrl down from changing
    // the ones after it.
    void TearDown() override { zelkit::platform::setCtrlKeyOverride(std::nullopt); }

    void open(const QString& path) {
        zb_->Navigate2(site_->url(path));
        ASSERT_TRUE(zktest::waitUntil([this] { return zb_->Ready(); }))
            << "not ready: " << path.toStdString();
    }
    // Waits until a new submission reached the site and returns it.
    zktest::Submission received(size_t before = 0) {
        // Pass the number of submissions already seen to wait for a later one; with 0, any that is
        // already recorded ends the wait.
        EXPECT_TRUE(zktest::waitUntil([&] { return site_->submissions().size() > before; }));
        const auto s = site_->submissions();
        // EXPECT does not stop the helper, so a wait that timed out must not reach back() on an
        // empty list.
        return s.empty() ? zktest::Submission{} : s.back();
    }

    // Declared before zb_, so the browser is destroyed while the manual clock is still installed.
    zktest::ManualClockScope clock_;
    std::unique_ptr<zBrowser> zb_;
    QStringList completed_;
};

TEST_P(ZBrowserTest, ReadyFollowsTheTopLevelCompletion) {
    QStringList announced;
    zb_->PropertyChanged.connect([&](const QString& n) { announced << n; });
    // Sets True first so that the navigation has something to clear. Each of the two steps
    // announces Ready, which gives the two entries checked below.
    zb_->setReady(true);
    zb_->Navigate2(site_->url("/target.html"), {}, {}, {}, {}, true);
    EXPECT_FALSE(zb_->Ready());
    EXPECT_EQ(announced, (QStringList{"Ready", "Ready"}));
    EXPECT_FALSE(zb_->WebBrowser1().Silent());  // the switch waits for the timer
    ASSERT_TRUE(zktest::waitUntil([this] { return zb_->Ready(); }));
    // The timer fires 5 ms after the call, at a turn of events: a page may complete before.
    EXPECT_TRUE(zktest::waitUntil([this] { return zb_->WebBrowser1().Silent(); }));
    EXPECT_EQ(completed_, QStringList{site_->url("/target.html")});
    ASSERT_NE(zb_->CurrentDocument(), nullptr);
    EXPECT_TRUE(zb_->GetSourceCode().contains("Target page reached"));
    EXPECT_EQ(zb_->LocationURL(), site_->url("/target.html"));
    EXPECT_FALSE(zb_->Busy());
}

TEST_P(ZBrowserTest, FramesAndBlankPagesNeverSetReady) {
    open("/frames.html");
    // The frames complete as well, but the control passes on the completion of the top-level page
    // alone.
    EXPECT_EQ(completed_, QStringList{site_->url("/frames.html")});

    // Cleared by hand, so that a True later on could only come from the blank page.
    zb_->setReady(false);
    const auto before = zb_->CurrentDocument();
    zb_->ClearEverything();
    ASSERT_TRUE(zktest::waitUntil([this] { return !zb_->Busy(); }));
    // Leaves time for a late completion event, since the checks below are about something that
    // must not happen.
    zktest::runQueuedEvents(50);
    EXPECT_FALSE(zb_->Ready());
    EXPECT_EQ(completed_.size(), 1);
    // The document of the last real page is kept, although the address has already moved to
    // about:blank.
    EXPECT_EQ(zb_->CurrentDocument(), before);
    EXPECT_EQ(zb_->LocationURL(), "about:blank");
}

TEST_P(ZBrowserTest, PageLinksKeepWebAddressesAndApplyExclusions) {
    open("/links.html");
    ListModel list;
    QString none, sport = "SPORT", none2;
    // The count equals the number of links added. Duplicates are kept: target.html is on the page
    // twice and is listed twice.
    EXPECT_EQ(zb_->GetPageLinks(list, none, none2, none), 7);
    EXPECT_EQ(list.items(),
              (QStringList{"http://example.test/one", "http://example.test/two",
                           site_->url("/local.html"), "http://example.test/news/SPORT",
                           "http://example.test/news/sport", site_->url("/target.html"),
                           site_->url("/target.html")}));
    list.Clear();
    EXPECT_EQ(zb_->GetPageLinks(list, none, sport, none), 6);  // case-sensitive exclusion
    EXPECT_FALSE(list.items().contains("http://example.test/news/SPORT"));
    EXPECT_TRUE(list.items().contains("http://example.test/news/sport"));

    QString e1 = "one", e2, e3, e4, e5 = "two", mustContain = "example.test";
    bool fire = true;
    QStringList reported;
    zb_->BeforeAddingLinkToListBox.connect([&](QString link) { reported << link; });
    list.Clear();
    // Four of the seven links contain "example.test", and the exclusions "one" and "two" take out
    // two of them. With fire set, the remaining two are reported through the signal and the list
    // stays empty.
    EXPECT_EQ(zb_->GetPageLinks2(list, e1, e2, e3, e4, e5, mustContain, fire), 2);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(reported,
              (QStringList{"http://example.test/news/SPORT", "http://example.test/news/sport"}));
    // The same filter with fire off gives the same count, but now the links go into the list.
    fire = false;
    EXPECT_EQ(zb_->GetPageLinks2(list, e1, e2, e3, e4, e5, mustContain, fire), 2);
    EXPECT_EQ(list.ListCount(), 2);
}

TEST_P(ZBrowserTest, NoLinksFromTheEmptyWebAddress) {
    if (GetParam() != "lite") GTEST_SKIP() << "Chromium does not keep the address http:///";
    zb_->Navigate2(QStringLiteral("http:///"));
    // Ready never comes for this address, so the wait also ends when the engine is no longer busy.
    ASSERT_TRUE(zktest::waitUntil(
        [this] { return zb_->Ready() || !completed_.isEmpty() || !zb_->Busy(); }));
    // Gives a completion that should have been filtered out the time to show up.
    zktest::runQueuedEvents(100);
    EXPECT_EQ(zb_->LocationURL(), "http:///");
    EXPECT_FALSE(zb_->Ready());  // its completion is filtered out
    ListModel list;
    QString none;
    EXPECT_EQ(zb_->GetPageLinks(list, none, none, none), 0);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_P(ZBrowserTest, ClickLinkClicksEveryMatchAndPopUpsNeedCtrl) {
    open("/popup.html");
    int asked = 0;
    bool lastCancel = false;
    zb_->WebBrowser1().NewWindow2.connect([&](const QString&, bool& cancel) {
        ++asked;
        // The handler only reads cancel, so this records the control's own decision: True without
        // Ctrl, False with it.
        lastCancel = cancel;
    });
    zb_->ClickLink(site_->url("/target.html"));
    // The result is not checked here because the next line reports the exact count, which is more
    // telling on failure.
    zktest::waitUntil([&] { return asked >= 2; });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(lastCancel);
    EXPECT_EQ(zb_->LocationURL(), site_->url("/popup.html"));

    zelkit::platform::setCtrlKeyOverride(true);
    EXPECT_TRUE(zb_->CtrlKey());
    // A link click does not clear Ready, so the wait below would otherwise end at once.
    zb_->setReady(false);
    zb_->ClickLink(site_->url("/target.html"));
    ASSERT_TRUE(zktest::waitUntil([this] { return zb_->Ready(); }));
    EXPECT_FALSE(lastCancel);
    EXPECT_EQ(zb_->LocationURL(), site_->url("/target.html"));
}

TEST_P(ZBrowserTest, GetFormNumberCountsFormsInTheSource) {
    open("/form.html");
    // Text inside a form gives the number of that form, counted from 0. The answer is 100 both for
    // text outside the forms and for text that is not there. Case is ignored, as "CONTACT us HERE"
    // shows.
    const std::vector<std::pair<QString, int>> rows = {
        {"Intro text before forms", 100}, {"CONTACT us HERE", 1},
        {"Between the forms", 100},       {"Yellow banana", 3},
        {"After the forms", 100},         {"not on the page", 100},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(zb_->GetFormNumber(text), expected) << text.toStdString();
    // The search runs on a lower-case copy of the source, and that copy stays readable afterwards.
    EXPECT_EQ(zb_->LastPageSource(), zb_->GetSourceCode().toLower());
}

TEST_P(ZBrowserTest, ComboTermsChooseTheEntryAndTheLastMatchWins) {
    open("/form.html");
    auto doc = zb_->WebBrowser1().Document();
    const int pick = doc->formElement(3, 0);
    struct Row {
        QString t1, t2, t3;
        int selected;
    };
    // Each term is one pass over the list. In the second row apple selects 0 and berry ends on 3;
    // in the last row berry selects 3 and the empty term moves back to 0. The term "zzz" matches
    // nothing and leaves the selection alone.
    const std::vector<Row> rows = {
        // the first of two matching entries
        {.t1 = "apple", .t2 = "zzz", .t3 = "zzz", .selected = 0},
        // every pass runs; the last match decides
        {.t1 = "apple", .t2 = "banana", .t3 = "berry", .selected = 3},
        // case-insensitive
        {.t1 = "zzz", .t2 = "GREEN", .t3 = "zzz", .selected = 1},
        // an empty term matches the first entry
        {.t1 = "berry", .t2 = "", .t3 = "zzz", .selected = 0},
    };
    for (const Row& r : rows) {
        zb_->SetComboTextValue(3, "pick", r.t1, r.t2, r.t3);
        EXPECT_TRUE(doc->optionSelected(pick, r.selected)) << r.t1.toStdString();
    }
    // A missing form and a control that is not a list both raise an error, unlike SubmitForm,
    // which answers with empty text.
    EXPECT_THROW(zb_->SetComboTextValue(9, "pick", "a", "", ""), zelkit::Error);
    EXPECT_THROW(zb_->SetComboTextValue(1, "name", "a", "", ""), zelkit::Error);

    zb_->SetComboTextValue(3, "pick", "zzz", "yellow", "zzz");
    // The list has one submit control and no name: autodetect clicks it.
    EXPECT_EQ(zb_->SubmitForm(3, "AutoDetect"), "True");
    EXPECT_EQ(received().fields, (Fields{{"pick", "Yellow banana"}}));
}

TEST_P(ZBrowserTest, SubmitFormByNameOrUnquotedValue) {
    open("/form.html");
    auto doc = zb_->WebBrowser1().Document();
    // The index is passed by reference, so it needs a variable; a successful call leaves it as it
    // was.
    int16_t control = 1;
    EXPECT_EQ(zb_->GetControlName(1, control).toString(), "name");
    EXPECT_EQ(control, 1);
    doc->setValue(doc->formElement(1, 1), "Bo");
    EXPECT_EQ(zb_->SubmitForm(1, "Other"), "True");  // the value "Other" in quotes
    auto s = received();
    EXPECT_EQ(s.method, "POST");
    // What the form sends is less than what it holds: news, off, send and plain are missing, and
    // size appears once though two controls bear the name. The line break of message goes out as
    // CR LF.
    EXPECT_EQ(s.fields, (Fields{{"token", "abc"},
                                {"name", "Bo"},
                                {"email", ""},
                                {"message", "Hello\r\nthere"},
                                {"terms", "ok"},
                                {"size", "s"},
                                {"country", "us"},
                                {"other", "\"Other\""}}));

    // Ready stayed True through the click: the answer page is waited for by its completion, so
    // the next navigation never meets the end of this one.
    ASSERT_TRUE(zktest::waitUntil([this] { return completed_.contains(site_->url("/submit")); }));
    open("/form.html");
    // Must come before the next click, because received() would otherwise return the earlier post
    // at once.
    site_->clearSubmissions();
    // No matching control and no such form both give empty text, and neither raises an error.
    EXPECT_EQ(zb_->SubmitForm(1, "nothing"), "");
    EXPECT_EQ(zb_->SubmitForm(9, "autodetect"), "");
    EXPECT_EQ(zb_->SubmitForm(0, "Search"), "True");
    EXPECT_EQ(received().fields, (Fields{{"q", "start"}, {"go", "Search"}}));
}

TEST_P(ZBrowserTest, ControlNameFailuresGiveEmptyText) {
    int16_t control = 0;
    EXPECT_EQ(zb_->GetControlName(0, control).toString(), "");  // nothing completed yet
    open("/form.html");
    // Past the last control of form 1; the next case uses a form that does not exist.
    control = 99;
    EXPECT_EQ(zb_->GetControlName(1, control).toString(), "");
    control = 0;
    EXPECT_EQ(zb_->GetControlName(7, control).toString(), "");
}

TEST_P(ZBrowserTest, HtmlDataValuesTableOfEveryField) {
    open("/form.html");
    auto doc = zb_->WebBrowser1().Document();
    // Set in the live document and not in the markup, so finding it in the table shows that
    // current values are read.
    doc->setValue(doc->formElement(1, 1), "Typed");
    const auto table = zb_->GetHTMLDataValues(zb_->WebBrowser1());
    ASSERT_TRUE(table.has_value());
    // The forms follow one another in page order, and both controls named size have an entry. The
    // end reads as pick, its nameless submit control, and the closing empty entry.
    EXPECT_EQ((*table)[0],
              (QStringList{"q",     "go",   "token", "name",    "email", "message", "news",
                           "terms", "size", "size",  "country", "off",   "send",    "other",
                           "plain", "a",    "",      "pick",    "",      ""}));
    EXPECT_EQ((*table)[1][3], "Typed");
    // The table keeps a bare line feed where a submission of the same field sends CR LF.
    EXPECT_EQ((*table)[1][5], "Hello\nthere");
    EXPECT_EQ((*table)[1][10], "us");
    EXPECT_EQ((*table)[1].last(), "");
    zb_->Testeo();

    open("/links.html");  // links and text only
    EXPECT_FALSE(zb_->GetHTMLDataValues(zb_->WebBrowser1()).has_value());
}

// Each engine name becomes the suffix of its test names. The plain TESTs below run once, on a
// control made without naming an engine.
INSTANTIATE_TEST_SUITE_P(Engines, ZBrowserTest, ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

TEST(ZBrowserForm, DataValuesAskAbortRetryIgnoreOnErrors) {
    auto dialogs = std::make_shared<zelkit::platform::ScriptedDialogs>();
    // The dialogs are global, so the previous ones are kept here and put back at the end.
    const auto previous = zelkit::platform::setDialogs(dialogs);
    zBrowser zb;
    // Retry runs the whole read again, which fails in the same way and asks a second time; Abort
    // then ends it without a table. That makes two boxes.
    dialogs->queueAnswer(zelkit::platform::msgbox::Retry);
    dialogs->queueAnswer(zelkit::platform::msgbox::Abort);
    EXPECT_FALSE(zb.GetHTMLDataValues(zb.WebBrowser1()).has_value());  // no page at all
    ASSERT_EQ(dialogs->messages.size(), 2u);
    const auto& m = dialogs->messages[0];
    EXPECT_EQ(m.title, "Zelkit: Error in Subroutine GetHTMLDataValues ");
    EXPECT_EQ(m.style, zelkit::platform::msgbox::AbortRetryIgnore);
    EXPECT_TRUE(m.text.startsWith("Error # 91 - "));
    EXPECT_TRUE(m.text.endsWith("\r\nOccurred in GetHTMLDataValues."));
    zelkit::platform::setDialogs(previous);
}

TEST(ZBrowserForm, PageReadsWithoutAPageReportErrors) {
    zBrowser zb;
    // Without a page these reads throw, while GetPageLinks below answers 0 and leaves the list
    // empty.
    EXPECT_THROW(zb.GetSourceCode(), zelkit::Error);
    EXPECT_THROW(zb.GetFormNumber("x"), zelkit::Error);
    ListModel list;
    QString none;
    EXPECT_EQ(zb.GetPageLinks(list, none, none, none), 0);
}

TEST(ZBrowserControl, PersistedPropertiesAndTheirAnnouncements) {
    zBrowser zb;
    zb.InitProperties();
    zelkit::PropertyBag empty;
    // Properties at their defaults are not written, so a fresh control leaves the bag empty.
    zb.WriteProperties(empty);
    EXPECT_TRUE(empty.names().isEmpty());

    QStringList announced;
    zb.PropertyChanged.connect([&](const QString& n) { announced << n; });
    zb.setBackColor(0x80000005);
    zb.setEnabled(true);
    zb.setBorderStyle(1);
    QFont f("DejaVu Sans", 11);
    zb.setFont(f);
    EXPECT_EQ(announced, (QStringList{"BackColor", "Enabled", "BorderStyle", "Font"}));
    zelkit::PropertyBag bag;
    zb.WriteProperties(bag);
    // A second control reads the bag, so the values below must have passed through it. Ready is
    // not among them: a loaded control starts as not ready.
    zBrowser loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.BackColor(), 0x80000005u);
    EXPECT_TRUE(loaded.Enabled());
    EXPECT_EQ(loaded.BorderStyle(), 1);
    EXPECT_EQ(loaded.Font().family(), "DejaVu Sans");
    EXPECT_FALSE(loaded.Ready());
}

TEST(ZBrowserControl, LayoutFillsTheSurfaceAndCentresTheCaptchaButton) {
    zBrowser zb;
    QWidget* surface = zb.widget();
    ASSERT_NE(surface, nullptr);
    // Sizes are in twips, 15 to a pixel here: 9000 by 6000 becomes 600 by 400.
    zb.setSize(9000, 6000);
    QWidget* view = zb.WebBrowser1().view(surface);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 600, 400));
    QWidget* captcha = zb.zBtnCaptchaReady().widget();
    QWidget* skip = zb.zbtnSkip().widget();
    // Half the width less half the button, both in twips: 4500 - 840 = 3660, which is 244 pixels.
    EXPECT_EQ(captcha->pos(), QPoint((4500 - 840) / 15, 6));
    EXPECT_EQ(skip->geometry(), QRect(3, 6, 115, 31));
    // isVisibleTo tells whether the button would show if the surface did, so it gives a useful
    // answer before the surface is shown.
    EXPECT_FALSE(captcha->isVisibleTo(surface));
    EXPECT_FALSE(skip->isVisibleTo(surface));
    EXPECT_EQ(zb.zbtnSkip().Caption(), "Skip This Site");
    EXPECT_EQ(zb.zBtnCaptchaReady().Caption(), "Captcha Ready");
    surface->show();  // a shown surface gets its resize events at once
    surface->resize(300, 200);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 200));
    // 300 pixels are 4500 twips, so the centre is at 2250 and the button starts at 1410 twips,
    // which is 94 pixels.
    EXPECT_EQ(captcha->pos().x(), (2250 - 840) / 15);
    // The surface was made without a parent widget, so no other widget deletes it; it goes while
    // the control still exists.
    delete surface;
}

TEST(ZBrowserControl, MessagesAndRegistration) {
    zBrowser zb;
    QStringList got;
    zb.Msg.connect([&](QString m) { got << m; });
    zb.sendMsg("hello");
    EXPECT_EQ(got, QStringList{"hello"});
    (void)zb.IsConnected();  // answers without failing, whatever the machine's network
    // Makes the control from its registered name alone, which fails if the class is not registered
    // with the factory.
    auto made = zelkit::ComponentFactory::create("Zelkit.zBrowser");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->controlName(), "zBrowser");
}

}  // namespace
