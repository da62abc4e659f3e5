#include <zelkit/browser/form_values_file.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <utility>
#include <vector>

#include <zelkit/browser/ask_on_error.h>
#include <zelkit/browser/form_page_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/owner_only_file_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/yield_p.h>

namespace zelkit {

namespace {

const QString kCheck = QStringLiteral("#CHECK#");
const QString kCombo = QStringLiteral("#COMBO#");

// A file's lines; a line ends at CR LF, CR or LF (files edited by hand on any system).
QStringList fileLines(const QString& text) {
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

std::shared_ptr<platform::BrowserDocument> pageOf(FormPage& page) {
    auto doc = page.WebBrowser1().Document();
    if (!doc) throw Error(91, QStringLiteral("no page is loaded"));
    return doc;
}

}  // namespace

FormValuesFile::FormValuesFile(zBrowser& browser) : page_(browser.formPage()) {}

QString FormValuesFile::resolve(const QString& name) {
    const QString path = platform::normalizePath(name);
    if (path.isEmpty() || QFileInfo(path).isAbsolute()) return path;
    return QDir(platform::libraryFolder()).filePath(path);
}

void FormValuesFile::SaveFormValues(const QString& sFilename) {
    try {
        const auto fields = page_.GetHTMLDataValues(page_.WebBrowser1());
        page_.setFormValues(fields);
        if (!fields) throw Error(91, QStringLiteral("the page has no form fields"));
        const FieldTable& table = *fields;
        QString text;
        for (qsizetype i = 0; i < table[0].size(); ++i)
            text += table[0][i] + u',' + table[1][i] + QStringLiteral("\r\n");
        raiseIfError(platform::writeOwnerOnlyFile(sFilename, platform::encodeForFile(text)),
                     sFilename);
    } catch (const Error&) {
        platform::dialogs().messageBox(QStringLiteral("Error while saving values."),
                                       platform::msgbox::Information, QStringLiteral("Error"));
    }
}

void FormValuesFile::LoadFormValues(const QString& sFilename) {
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
        const qsizetype p = find(1, line, QStringLiteral(","));
        if (p == 0) continue;  // a line without a comma holds no field
        const QString name = line.left(p - 1);
        const QString value = line.mid(p);
        if (value == kCheck) {
            skipOnError([&] {
                auto doc = pageOf(page_);
                const int e = doc->allByName(name);
                if (e < 0) throw Error(ErrorCode::InvalidArgument, name);
                doc->click(e);
            });
        } else if (value == kCombo) {
            skipOnError([&] {
                int16_t form = page_.GetFormNumber(QStringLiteral("name=") + name);
                // Engines that quote every attribute value serialise name="country".
                if (form == 100) form = page_.GetFormNumber(QStringLiteral("name=\"") + name);
                page_.ReadingCombo(form, name);
            });
        }
        if (table[0].isEmpty()) {
            table[0] << QString();
            table[1] << QString();
        }
        table[0] << name;
        table[1] << value;
    }
    platform::yieldEvents();
    if (table[0].isEmpty()) return std::nullopt;
    const qsizetype last = table[0].size() - 1;

    // Apply pass: the page is read in one go and written in one go (an engine that reaches
    // the page through scripts answers each call through the event loop). A failed read leaves
    // the page as it is; the user is asked about a failed write.
    std::shared_ptr<platform::BrowserDocument> doc;
    std::vector<std::pair<QString, QString>> elements;  // tag name and name, in All order
    if (!skipOnError([&] {
            doc = pageOf(page_);
            elements = doc->tagNamesAndNames();
        }))
        return table;
    std::vector<std::pair<int, QString>> writes;
    for (size_t j = 1; j < elements.size(); ++j) {
        const QString tag = upperSameLength(elements[j].first);
        if (tag != QLatin1String("INPUT") && tag != QLatin1String("SELECT") &&
            tag != QLatin1String("TEXTAREA"))
            continue;
        const QString name = lowerSameLength(elements[j].second);
        for (qsizetype k = 1; k <= last; ++k) {
            if (name != lowerSameLength(table[0][k])) continue;
            QString value = table[1][k];
            QString& replacement = page_.replacementValue();
            replacement.clear();
            if (value != kCheck && value != kCombo) {
                page_.ReadingSavedValues(value, replacement);
                if (replacement.isEmpty()) replacement = table[1][k];
                writes.emplace_back(int(j), replacement);
            }
            break;
        }
    }
    // Each value that cannot be written is the user's to retry, ignore or abort at.
    size_t next = 0;
    while (next < writes.size()) {
        const auto outcome = askOnError([&] {
            size_t done = 0;
            const std::vector<std::pair<int, QString>> rest(writes.begin() + qsizetype(next),
                                                            writes.end());
            try {
                doc->setValues(rest, done);
            } catch (const Error&) {
                next += done;
                throw;
            }
            next += done;
        });
        if (outcome == StepOutcome::Aborted) return std::nullopt;
        if (outcome == StepOutcome::Ignored) ++next;
    }
    return table;
}

}  // namespace zelkit
