/*
 * Saves the values of a page's form fields to a file and puts them back into a page, with one
 * field per line as name, comma, value. Saving takes the table of fields from the form page and
 * writes it out. Loading runs in two passes: the first reads the file and at once carries out the
 * lines whose value is a marker, the second walks the page's elements and sets the ordinary
 * values. The table has two parallel columns, names in column 0 and values in column 1. The form
 * page keeps the last table and the replacement value, so both directions work on shared state.
 */
#include <zelkit/browser/form_values_file.h>

#include <QDir>
#include <QFileInfo>
#include <functional>

#include <zelkit/browser/ask_on_error.h>
#include <zelkit/browser/form_page_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/dialogs_p.h>
#include <zelkit/platform/owner_only_file_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/yield_p.h>

namespace zelkit {

namespace {

// Values that stand for an action and not for text. They must match the whole value exactly;
// ReadHTMLVals acts on them in its first pass and leaves such elements alone in the second.
const QString kCheck = QStringLiteral("#CHECK#");
const QString kCombo = QStringLiteral("#COMBO#");

// A file's lines; a line ends at CR LF, CR or LF (files edited by hand on any system).
QStringList fileLines(const QString& text) {
    // CR LF counts as one line end because the LF after a CR is skipped. The text "a", CR LF, LF,
    // "b" gives "a", an empty line and "b". A line end at the very end adds no empty line.
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << line;
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// Turns a missing page into an Error, so the callers' skipOnError steps can handle it like other
// failures.
std::shared_ptr<platform::BrowserDocument> pageOf(FormPage& page) {
    auto doc = page.WebBrowser1().Document();
    if (!doc) throw Error(91, QStringLiteral("no page is loaded"));
    return doc;
}

}  // namespace

FormValuesFile::FormValuesFile(zBrowser& browser) : page_(browser.formPage()) {}

// A relative name is looked up in the library folder and not in the current directory. Empty and
// absolute paths come back normalised but otherwise unchanged.
QString FormValuesFile::resolve(const QString& name) {
    const QString path = platform::normalizePath(name);
    if (path.isEmpty() || QFileInfo(path).isAbsolute()) return path;
    return QDir(platform::libraryFolder()).filePath(path);
}

void FormValuesFile::SaveFormValues(const QString& sFilename) {
    try {
        const auto fields = page_.GetHTMLDataValues(page_.WebBrowser1());
        // Stored before the check, so a page without fields also replaces the values kept from an
        // earlier page.
        page_.setFormValues(fields);
        if (!fields) throw Error(91, QStringLiteral("the page has no form fields"));
        const FieldTable& table = *fields;
        QString text;
        // Entry 0 is written too. If its name and value are both empty, it becomes a line with a
        // lone comma, which ReadHTMLVals skips.
        for (qsizetype i = 0; i < table[0].size(); ++i)
            text += table[0][i] + u',' + table[1][i] + QStringLiteral("\r\n");
        // A failed write is raised as an Error and caught just below, so the user sees a message
        // box and the caller gets no exception.
        raiseIfError(platform::writeOwnerOnlyFile(sFilename, platform::encodeForFile(text)),
                     sFilename);
    } catch (const Error&) {
        platform::dialogs().messageBox(QStringLiteral("Error while saving values."),
                                       platform::msgbox::Information, QStringLiteral("Error"));
    }
}

void FormValuesFile::LoadFormValues(const QString& sFilename) {
    // ReadHTMLVals takes its argument by non-const reference, so it gets a copy. An empty result
    // is stored as well and replaces the earlier values.
    QString name = sFilename;
    page_.setFormValues(ReadHTMLVals(name));
}

std::optional<FieldTable> FormValuesFile::ReadHTMLVals(QString& Filename) {
    // Reading pass: every step is skipped when it fails.
    QByteArray bytes;
    if (platform::readWholeFile(resolve(Filename), bytes) != 0) return std::nullopt;
    FieldTable table;
    for (const QString& line : fileLines(platform::decodeTextLines(bytes))) {
        if (line.isEmpty() || line == QLatin1String(",")) continue;
        // The position counts from 1, and 0 means not found. For "city,Rome, IT" it is 5: left(4)
        // gives "city" and mid(5) gives "Rome, IT", so only the first comma separates and a value
        // may contain more.
        const qsizetype p = find(1, line, QStringLiteral(","));
        if (p == 0) continue;  // a line without a comma holds no field
        const QString name = line.left(p - 1);
        const QString value = line.mid(p);
        if (value == kCheck) {
            // A missing element or page skips this click only; the line still enters the table
            // below.
            skipOnError([&] {
                auto doc = pageOf(page_);
                const int e = doc->allByName(name);
                if (e < 0) throw Error(ErrorCode::InvalidArgument, name);
                doc->click(e);
            });
        } else if (value == kCombo) {
            skipOnError([&] {
                // The form is found by searching for the attribute text. The result 100 is treated
                // as not found and leads to the second search, with a quote after the equals sign.
                int16_t form = page_.GetFormNumber(QStringLiteral("name=") + name);
                // Engines that quote every attribute value serialise name="country".
                if (form == 100) form = page_.GetFormNumber(QStringLiteral("name=\"") + name);
                page_.ReadingCombo(form, name);
            });
        }
        // Puts an empty entry at index 0 ahead of the first field, so real fields run from 1 to
        // last, as the apply pass expects.
        if (table[0].isEmpty()) {
            table[0] << QString();
            table[1] << QString();
        }
        table[0] << name;
        table[1] << value;
    }
    // Lets pending events run, such as those the clicks above set off, before the elements are
    // read.
    platform::yieldEvents();
    if (table[0].isEmpty()) return std::nullopt;
    const qsizetype last = table[0].size() - 1;

    // Apply pass: up to the first element's tag, failures are skipped; after it the user is
    // asked about each one.
    std::shared_ptr<platform::BrowserDocument> doc;
    int all = 0;
    // Without a page there is nothing to apply, but the values read from the file are still
    // returned.
    if (!skipOnError([&] {
            doc = pageOf(page_);
            all = doc->allLength();
        }))
        return table;
    for (int j = 1; j < all; ++j) {
        QString tag;
        if (j == 1) {
            skipOnError([&] { tag = upperSameLength(doc->tagName(j)); });
        } else if (askOnError([&] { tag = upperSameLength(doc->tagName(j)); }) ==
                   StepOutcome::Aborted) {
            return std::nullopt;
        }
        if (tag != QLatin1String("INPUT") && tag != QLatin1String("SELECT") &&
            tag != QLatin1String("TEXTAREA"))
            continue;
        // The first entry with the element's name wins and ends the search. With the lines
        // "size,1" and "size,2", each element named size gets 1.
        for (qsizetype k = 1; k <= last; ++k) {
            // Stays false when the name can't be read, so the entry is passed over unless the user
            // aborts.
            bool same = false;
            if (askOnError([&] {
                    same = lowerSameLength(doc->name(j)) == lowerSameLength(table[0][k]);
                }) == StepOutcome::Aborted)
                return std::nullopt;
            if (!same) continue;
            QString value = table[1][k];
            // A reference to the form page's own field, cleared for each element so that no value
            // is left from the one before. If ReadingSavedValues leaves it empty, the value from
            // the file is used as it stands.
            QString& replacement = page_.replacementValue();
            replacement.clear();
            if (value != kCheck && value != kCombo) {
                page_.ReadingSavedValues(value, replacement);
                if (replacement.isEmpty()) replacement = table[1][k];
                const QString newValue = replacement;
                if (askOnError([&] { doc->setValue(j, newValue); }) == StepOutcome::Aborted)
                    return std::nullopt;
            }
            break;
        }
    }
    return table;
}

}  // namespace zelkit
