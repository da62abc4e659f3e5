#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <memory>

#include <zelkit/frame/list_model.h>

namespace zelkit {

class BatchBrowser;

/// Runs batch scripts in a zBrowser: each line navigates to an address (or works on the page
/// already loaded) and fills, picks and submits its form, holds for a captcha, or is a command
/// (msg, pause, useragent, extract, exit). The whole batch runs inside BatchNavigate, yielding at
/// every pause so the page, the Skip and Captcha Ready buttons and the host keep working.
/// Progress reaches the host through the zBrowser's events.
///
/// Threads: the GUI thread, with its zBrowser (its captcha and error message boxes are modal).
/// BatchNavigate blocks until the batch ends, running the event loop throughout (at every pause and
/// page wait), so handlers of the browser's events, SkipSite and the host's window run inside it.
class ZELKIT_EXPORT BatchRunner {
  public:
    /// Wires the browser's Skip and Captcha Ready buttons to the runner (a zBrowser makes its own
    /// runner; the interface is the part of it the runner uses).
    explicit BatchRunner(BatchBrowser& browser);
    ~BatchRunner();
    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    /// Runs the script `sFilename` (optionally followed by "?" and a section name) with the form
    /// values and extraction files of `sFormsFolderPath`; returns when the batch ends. A call
    /// while a batch runs on the same control is refused at once.
    void BatchNavigate(const QString& sFilename, const QString& sFormsFolderPath, bool blnSilent,
                       const QString& sCaptchaMessage, const QString& sOptionalParam1,
                       const QString& sOptionalParam2);
    /// Same as a click on the Skip button: the running batch ends at its next check.
    void SkipSite();
    /// Leaves the site the batch holds on for a captcha: the batch goes on at the next site
    /// line (the next line whose first field is an address), as after a failed site with
    /// KeepGoing, without raising SiteFailed. An addition to the runner, for a host that cannot
    /// wait for the captcha to be solved; it does nothing when no captcha holds the batch.
    void SkipToNextSite();
    /// Shows the Captcha Ready button (the batch holds before its next field until it is
    /// clicked), then the message, when there is one.
    void SetManualCaptcha(const QVariant& sCaptchaMessage);

    /// Whether batch scripts may open local files (file: addresses); a setting of the whole
    /// library, off by default. Without it a script's addresses are web addresses only (http,
    /// https, or no scheme, read as http), and any other address stops the batch with the
    /// permission-denied error: a script is data from elsewhere and would otherwise read, through
    /// "extract" or the page source, any file the user can read.
    static bool LocalFilesAllowed();
    static void setLocalFilesAllowed(bool allowed);  ///< Sets LocalFilesAllowed().

    // Additions to the runner, settings of this control's runner.

    /// How long one wait for a page may last, in seconds, whatever the pause scale (default 25,
    /// what the 25 one-second pauses of the wait take at scale 1). When it runs out the batch
    /// goes on as if the page had completed, and the zBrowser raises PageTimeout. A limit of 0 or
    /// less (or not a number) gives up on a page that has not completed at once.
    double PageTimeoutSeconds() const;
    void setPageTimeoutSeconds(double seconds);  ///< Sets PageTimeoutSeconds().
    /// A site fails when its form is not found, when an error page ends the batch, or when the
    /// engine shows its own error page after opening it or submitting its form (a network
    /// failure: the reason names the host and the engine's error); the zBrowser raises
    /// SiteFailed. Without KeepGoing (the default) the batch then ends as it does for a missing
    /// form; with it the batch goes on with the next site line (the next line whose first field
    /// is an address), skipping the failed site's other lines.
    bool KeepGoing() const;
    void setKeepGoing(bool keepGoing);  ///< Sets KeepGoing().
    /// Where the batch is, for the host's event handlers: the script line running or last run
    /// (its line in the file, from 1; 0 before the first).
    int CurrentLine() const;
    /// The site's address: the last address the batch opened, parameters inserted ("" before
    /// the first).
    QString CurrentAddress() const;

    /// Whether a batch runs now.
    bool Running() const;
    /// The comparison state of the last extraction: "0" none or no expected text, "1" the text
    /// matched, "2" it did not.
    QString ComparisonState() const;

  private:
    struct Run;
    void onSkipClick();
    void onCaptchaReadyClick();

    BatchBrowser& zb_;
    /// The runner's working children and state.
    struct Children;
    std::unique_ptr<Children> c_;
};

}  // namespace zelkit
