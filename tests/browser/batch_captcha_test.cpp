// The runner's captcha hold and Skip: the Captcha Ready and Skip buttons, SetManualCaptcha,
// SkipSite, and what a batch does when either is used at each kind of wait.
#include <QTimer>
#include <QWidget>
#include <functional>

#include <zelkit/widgets/zxpbutton.h>
#include "batch_env.h"

namespace msgbox = zelkit::platform::msgbox;

namespace {

// Scripted message boxes that also run a hook for each box shown.
class HookedDialogs : public zelkit::platform::ScriptedDialogs {
  public:
    std::function<void(const QString& title)> onMessage;
    // The hook runs after the scripted answer is obtained but before it is returned, so the runner
    // is still inside the box at that moment. Whatever should happen after the box closes has to
    // be queued with soon().
    int messageBox(const QString& text, int style, const QString& title) override {
        const int answer = ScriptedDialogs::messageBox(text, style, title);
        if (onMessage) onMessage(title);
        return answer;
    }
};

class BatchCaptchaTest : public zktest::BatchEnv {
  protected:
    void SetUp() override {
        BatchEnv::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested here
        // before going on.
        if (IsSkipped()) return;
        hooked_ = std::make_shared<HookedDialogs>();
        zelkit::platform::setDialogs(hooked_);
    }
    // Runs `action` at the next turn of the event loop, that is inside the runner's next wait.
    void soon(std::function<void()> action) {
        QTimer::singleShot(0, [action = std::move(action)] { action(); });
    }
    bool captchaShown() { return zb_->ButtonVisible(zb_->zBtnCaptchaReady()); }

    // Kept by the fixture so that tests can set the hook and read the recorded boxes.
    std::shared_ptr<HookedDialogs> hooked_;
};

TEST_P(BatchCaptchaTest, TheBatchHoldsUntilCaptchaReadyIsClicked) {
    writeList("nick.txt", {"nick,neo"});
    // Both flags start with the value that fails the checks below, so a hook that never runs
    // cannot let the test pass.
    bool shownAtBox = true, shownInHold = false;
    hooked_->onMessage = [&](const QString& title) {
        if (title != "Captcha") return;
        shownAtBox = captchaShown();
        soon([&] {
            shownInHold = captchaShown();
            // The person types the letters into the page, then clicks the button.
            auto doc = zb_->WebBrowser1().Document();
            doc->setValue(doc->allByName("captcha"), "xyz");
            // Logged into the same list as the batch's events, which proves that "Msg\tdone" came
            // only after the click.
            log_ << "clicked";
            zb_->zBtnCaptchaReady().Click();
        });
    };
    EXPECT_EQ(run({url("/captcha.html") + ";nick.txt;0;captcha", "auto;none.txt;0;autodetect",
                   "msg;done"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "clicked", "Msg\tdone",
                           "BatchComplete"}));
    ASSERT_EQ(hooked_->messages.size(), 1u);
    EXPECT_EQ(hooked_->messages[0].text, "Solve the captcha");
    EXPECT_EQ(hooked_->messages[0].style, msgbox::Information);
    EXPECT_EQ(hooked_->messages[0].title, "Captcha");
    EXPECT_FALSE(shownAtBox);  // the button appears once the box is closed
    EXPECT_TRUE(shownInHold);
    EXPECT_FALSE(captchaShown());
    // A single request carrying both values shows that the form was sent once, after the hold:
    // "neo" comes from the list file and "xyz" was typed during the hold.
    const auto answers = site_->requests("/answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(zktest::fieldOf(answers[0], "nick"), "neo");
    EXPECT_EQ(zktest::fieldOf(answers[0], "captcha"), "xyz");
}

TEST_P(BatchCaptchaTest, SkipDuringTheCaptchaHoldEndsTheBatch) {
    // SkipSite is queued rather than called, so it acts during the hold that follows the box and
    // not while the box is open.
    hooked_->onMessage = [&](const QString&) { soon([&] { zb_->SkipSite(); }); };
    EXPECT_EQ(run({url("/captcha.html") + ";none.txt;0;captcha", "auto;none.txt;0;autodetect",
                   "msg;never"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "SkipButtonClicked",
                           "BatchComplete"}));
    EXPECT_TRUE(site_->requests("/answer").empty());
    EXPECT_FALSE(captchaShown());
    EXPECT_FALSE(zb_->ButtonVisible(zb_->zbtnSkip()));
    EXPECT_EQ(zb_->zbtnSkip().Caption(), "Skip This Site");
    EXPECT_FALSE(zb_->zbtnSkip().Enabled());  // until the next batch starts

    // A second batch on the same runner shows that the skip does not carry over: its message
    // arrives, and Skip is enabled by then.
    bool enabledAgain = false;
    zb_->Msg.connect([&](QString) { enabledAgain = zb_->zbtnSkip().Enabled(); });
    EXPECT_EQ(run({"msg;next"}), (QStringList{"BatchStarted", "Msg\tnext", "BatchComplete"}));
    EXPECT_TRUE(enabledAgain);
}

TEST_P(BatchCaptchaTest, ClickingSkipDuringAPageWaitEndsTheBatchSoon) {
    // The queued click lands in the wait for the slow page, because this event is raised before
    // that wait begins.
    zb_->NavigatingFirstUrlOfBatch.connect([&] {
        soon([&] {
            EXPECT_EQ(zb_->zbtnSkip().Caption(), "Skip This Site");
            zb_->zbtnSkip().Click();
            EXPECT_EQ(zb_->zbtnSkip().Caption(), "Please Wait...");
            EXPECT_TRUE(zb_->Ready());
        });
    });
    const qint64 start = clock_.clock().monotonicNs();
    EXPECT_EQ(run({url("/slow") + ";values.txt;0;autodetect", "msg;never"}),
              (QStringList{"BatchStarted", "NavigatingFirstUrlOfBatch", "SkipButtonClicked",
                           "BatchComplete"}));
    // The clock counts nanoseconds: a run of 2.5e9 gives 2.5 and passes. Waiting out the page
    // instead of skipping it would break the limit.
    EXPECT_LT(double(clock_.clock().monotonicNs() - start) / 1e9, 3.0);
    site_->release();
}

TEST_P(BatchCaptchaTest, SetManualCaptchaHoldsBeforeTheNextField) {
    QWidget* surface = zb_->widget();
    // The button widgets are made before the batch so their state can be watched. isHidden reports
    // a widget's own state even if its window is not shown, which isVisible would not.
    QWidget* skip = zb_->zbtnSkip().widget(surface);
    QWidget* ready = zb_->zBtnCaptchaReady().widget(surface);
    EXPECT_TRUE(skip->isHidden());
    // Captured by reference, so the handler connected once below passes an empty text in the first
    // run and the new text in the second.
    QString message;
    bool skipShown = false, readyShown = false;
    zb_->Msg.connect([&](QString m) {
        // The handler also receives "two"; without this test it would ask for a second hold and
        // log another click.
        if (m != "one") return;
        skipShown = !skip->isHidden();
        zb_->SetManualCaptcha(message);
        // Read right after the call, so the button has to appear at once and not only when the
        // hold begins.
        readyShown = !ready->isHidden();
        soon([&] {
            log_ << "clicked";
            zb_->zBtnCaptchaReady().Click();
        });
    });
    EXPECT_EQ(run({"msg;one", "msg;two"}),
              (QStringList{"BatchStarted", "Msg\tone", "clicked", "Msg\ttwo", "BatchComplete"}));
    EXPECT_TRUE(skipShown);
    EXPECT_TRUE(readyShown);
    EXPECT_TRUE(skip->isHidden());
    EXPECT_TRUE(ready->isHidden());
    EXPECT_TRUE(hooked_->messages.empty());  // no message: no box

    // Only the text changes for the second run, so the one box recorded must come from it.
    message = "Type the letters";
    run({"msg;one", "msg;two"});
    ASSERT_EQ(hooked_->messages.size(), 1u);
    EXPECT_EQ(hooked_->messages[0].text, "Type the letters");
    EXPECT_EQ(hooked_->messages[0].style, msgbox::Information);
    EXPECT_EQ(hooked_->messages[0].title, "Captcha");
}

// Runs each test once per browser engine. The engine's name becomes the test's suffix, so names
// must be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, BatchCaptchaTest,
                         ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
