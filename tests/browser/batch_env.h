#pragma once

// What the form values and batch runner tests share: a zBrowser of the engine under test on a
// fresh sign-up site, a forms folder, scripted message boxes, manual time that waits for pages
// (page_load_clock.h), and a log of every event the runner raises.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include <zelkit/browser/batch_runner.h>
#include <zelkit/browser/zbrowser.h>
#include <zelkit/platform/dialogs.h>
#include "support/engines.h"
#include "support/page_load_clock.h"
#include "support/signup_site.h"
#include "support/temp_dir.h"

namespace zktest {

// "True" or "False", as the runner's events write a flag.
QString yesNo(bool b);

class BatchEnv : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a list file (one item a line, CR LF) into the forms folder; returns its path.
    QString writeList(const QString& name, const QStringList& lines);
    // Runs a script of these lines (with "?section" when given) and returns the event log.
    QStringList run(const QStringList& lines, const QString& section = {},
                    const QString& param1 = {}, const QString& param2 = {});
    QString url(const QString& path) const { return site_->url(path); }

    PageLoadClockScope clock_;
    bool waitingForPage_ = false, pageArrived_ = false;
    TempDir forms_;
    std::shared_ptr<zelkit::platform::ScriptedDialogs> dialogs_;
    std::shared_ptr<zelkit::platform::Dialogs> previousDialogs_;
    std::unique_ptr<SignupSite> site_;
    std::unique_ptr<zelkit::zBrowser> zb_;
    QStringList log_;
};

}  // namespace zktest
