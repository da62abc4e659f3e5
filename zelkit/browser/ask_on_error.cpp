#include <zelkit/browser/ask_on_error.h>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/dialogs.h>

namespace zelkit {

StepOutcome askOnError(const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return StepOutcome::Done;
        } catch (const Error& e) {
            const QString text = QStringLiteral("Error # %1 - %2\r\nOccurred in %3.")
                                     .arg(e.number())
                                     .arg(e.description(), QStringLiteral("GetHTMLDataValues"));
            const int answer = platform::dialogs().messageBox(
                text, platform::msgbox::AbortRetryIgnore,
                zBrowser::ApplicationTitle() +
                    QStringLiteral(": Error in Subroutine GetHTMLDataValues "));
            if (answer == platform::msgbox::Retry) continue;
            if (answer == platform::msgbox::Ignore) return StepOutcome::Ignored;
            return StepOutcome::Aborted;
        }
    }
}

}  // namespace zelkit
