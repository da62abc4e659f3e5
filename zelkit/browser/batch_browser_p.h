#pragma once

#include <QString>
#include <cstdint>

#include <zelkit/browser/form_page_p.h>

namespace zelkit {

class zXpButton;

// What the batch runner (browser/batch_runner.h) needs from the browser control it drives: the
// page, the Ready flag, the form operations, the Skip and Captcha Ready buttons and the events
// that report progress to the host. zBrowser implements it; each call does what the zBrowser
// member of the same name does.
class BatchBrowser : public FormPage {
  public:
    // The page.
    virtual QString GetSourceCode() = 0;
    virtual QString LocationURL() = 0;
    virtual const QString& LastPageSource() const = 0;
    virtual void setLastPageSource(const QString& source) = 0;
    virtual bool Ready() const = 0;
    virtual void setReady(bool value) = 0;
    // Forms.
    virtual QString SubmitForm(int16_t intForm, const QString& sSubmitControlName) = 0;
    // The Skip and Captcha Ready buttons.
    virtual zXpButton& zbtnSkip() = 0;
    virtual zXpButton& zBtnCaptchaReady() = 0;
    virtual bool ButtonVisible(const zXpButton& button) const = 0;
    virtual void setButtonVisible(zXpButton& button, bool visible) = 0;
    // The events of the control (each raises the zBrowser event of the same name).
    virtual void Msg(QString sMessage) = 0;
    virtual void NavigatingFirstUrlOfBatch() = 0;
    virtual void BatchStarted() = 0;
    virtual void BatchComplete() = 0;
    virtual void SkipButtonClicked() = 0;
    virtual void TextExtractedComplete(QString sUrl, QString sExtractedText,
                                       bool blnFileUsesThirdLine, bool blnETextMatchesThirdLine,
                                       bool IsCaptcha) = 0;
    // The runner's own events (zBrowser's PageTimeout and SiteFailed).
    virtual void PageTimeout(int line, QString address) = 0;
    virtual void SiteFailed(int line, QString address, QString reason) = 0;
    virtual void FormValuesFileMissing(int line, QString file, bool& fail) = 0;
};

}  // namespace zelkit
