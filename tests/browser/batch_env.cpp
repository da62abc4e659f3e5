/*
 * Sets up the surroundings of each browser test and records what the runner does as a list of
 * tab-separated strings. SetUp creates the dialogs, the site and the engine, hands the engine to
 * the control and connects a logging handler to the runner's events. run() then writes a script,
 * navigates and returns the log. Two flags, driven by the control's Ready property and the
 * engine's DocumentComplete, tell the manual clock when to hold time still.
 */
#include "browser/batch_env.h"

namespace zktest {

QString yesNo(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

void BatchEnv::SetUp() {
    ZK_REQUIRE_ENGINE(GetParam());
    dialogs_ = std::make_shared<zelkit::platform::ScriptedDialogs>();
    previousDialogs_ = zelkit::platform::setDialogs(dialogs_);
    site_ = std::make_unique<SignupSite>();
    auto engine = zelkit::platform::createBrowser(QString::fromStdString(GetParam()));
    // Connected before the control's own handler, which pauses before Ready turns True.
    engine->DocumentComplete.connect(
        [this, top = engine->Object()](zelkit::platform::BrowserObject o, const QString&) {
            // A completion from another object, such as a frame's, must not release the clock.
            if (o == top) pageArrived_ = true;
        });
    // The engine is moved away here, so the handler on it and the copy of its object have to come
    // first.
    zb_ = std::make_unique<zelkit::zBrowser>(std::move(engine));
    zb_->PropertyChanged.connect([this](const QString& name) {
        if (name != QLatin1String("Ready")) return;
        waitingForPage_ = !zb_->Ready();
        // Cleared at both turns of Ready, so an earlier page's completion cannot count for the
        // next page.
        pageArrived_ = false;
    });
    // From a navigation or submission (Ready set False) to its page's completion, the
    // runner's pauses wait for the engine.
    clock_.clock().holdWhile([this] { return waitingForPage_ && !pageArrived_; });
    zb_->BatchStarted.connect([this] { log_ << "BatchStarted"; });
    zb_->NavigatingFirstUrlOfBatch.connect([this] { log_ << "NavigatingFirstUrlOfBatch"; });
    zb_->Msg.connect([this](QString m) { log_ << "Msg\t" + m; });
    zb_->TextExtractedComplete.connect(
        [this](QString url, QString text, bool third, bool matches, bool captcha) {
            log_ << QStringList{"TextExtractedComplete", url,           text, yesNo(third),
                                yesNo(matches),          yesNo(captcha)}
                        .join('\t');
        });
    zb_->SkipButtonClicked.connect([this] { log_ << "SkipButtonClicked"; });
    zb_->BatchComplete.connect([this] { log_ << "BatchComplete"; });
    zb_->ReadingCombo.connect([this](int16_t& form, QString name) {
        log_ << QStringLiteral("ReadingCombo\t%1\t%2").arg(form).arg(name);
    });
    zb_->PageTimeout.connect([this](int line, QString address) {
        log_ << QStringLiteral("PageTimeout\t%1\t%2").arg(line).arg(address);
    });
    zb_->SiteFailed.connect([this](int line, QString address, QString reason) {
        log_ << QStringLiteral("SiteFailed\t%1\t%2\t%3").arg(line).arg(address, reason);
    });
}

void BatchEnv::TearDown() {
    // The control goes first, while the site and this log its handlers write to still exist.
    zb_.reset();
    site_.reset();
    // dialogs_ is null when SetUp ended before creating them; then nothing was replaced.
    if (dialogs_) zelkit::platform::setDialogs(previousDialogs_);
}

QString BatchEnv::writeList(const QString& name, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
    return forms_.write(name, bytes);
}

QStringList BatchEnv::run(const QStringList& lines, const QString& section, const QString& param1,
                          const QString& param2) {
    const QString script = writeList("script.batch", lines);
    // When BatchNavigate throws, nothing is returned, but log_ keeps the events up to the error.
    log_.clear();
    zb_->BatchNavigate(section.isEmpty() ? script : script + "?" + section, forms_.path(), true,
                       "Solve the captcha", param1, param2);
    return log_;
}

}  // namespace zktest
