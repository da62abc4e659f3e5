#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include <zelkit/browser/zbrowser.h>

namespace zelkit {

// What the form values code (browser/form_values_file.h) needs from the browser control whose
// page it saves and fills; zBrowser implements it.
class FormPage {
  public:
    virtual ~FormPage() = default;

    // The embedded browser whose page is read and filled.
    virtual platform::Browser& WebBrowser1() = 0;
    // Every field of the browser's page with its value (zBrowser::GetHTMLDataValues).
    virtual std::optional<FieldTable> GetHTMLDataValues(platform::Browser& browser) = 0;
    // Keeps the entries of the last form values file saved or loaded (zBrowser::FormValues).
    virtual void setFormValues(std::optional<FieldTable> values) = 0;
    // The form whose markup contains the text (zBrowser::GetFormNumber).
    virtual int16_t GetFormNumber(const QString& sTextToFind) = 0;
    // Hands the list of that name to the host (raises zBrowser::ReadingCombo).
    virtual void ReadingCombo(int16_t& intFormNumber, QString sControlName) = 0;
    // Offers a saved value to the host (raises zBrowser::ReadingSavedValues); the host answers
    // in newValue, which is the control's ReplacementValue.
    virtual void ReadingSavedValues(QString& sValue, QString& newValue) = 0;
    // The control's ReplacementValue, where the host's answer arrives.
    virtual QString& replacementValue() = 0;
};

}  // namespace zelkit
