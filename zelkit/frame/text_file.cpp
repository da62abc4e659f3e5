/*
 * Saves a TextModel's text to a file and loads it back, with line ends normalised on loading. Both
 * directions hand the platform result to raiseIfError together with the path.
 */
#include <zelkit/frame/text_file_p.h>

#include <zelkit/frame/error.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>

namespace zelkit {

void SaveTextToFile(const TextModel& text, const QString& path) {
    raiseIfError(platform::writeWholeFile(path, platform::encodeForFile(text.Text())), path);
}

// Ends each line with a marker, then turns markers into CR LF. A line ends at CR, taking a
// following LF with it; an LF alone stays in the line. The first replacement merges paired
// markers, so "a", a blank line and "b" become "a" and "b", each ended by CR LF. A last line
// without a break gains one; empty contents stay empty.
QString joinTextFileLines(const QString& contents) {
    static const QString kBreak = "#LINEBREAK#";
    QString joined;
    joined.reserve(contents.size() + contents.size() / 4);
    qsizetype i = 0;
    const qsizetype n = contents.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && contents[end] != '\r') ++end;
        joined += QStringView(contents).mid(i, end - i);
        joined += kBreak;
        i = end;
        if (i < n) {
            ++i;  // CR
            if (i < n && contents[i] == '\n') ++i;
        }
    }
    joined = ReplaceAll(joined, kBreak + kBreak, kBreak, Compare::Text);
    joined = ReplaceAll(joined, kBreak + kBreak, "\r\n", Compare::Text);
    return ReplaceAll(joined, kBreak, "\r\n", Compare::Text);
}

void LoadTextFromFile(TextModel& text, const QString& path) {
    QByteArray bytes;
    // Errors are raised before setText, so a failed read leaves the text as it was.
    raiseIfError(platform::readWholeFile(path, bytes), path);
    text.setText(joinTextFileLines(platform::decodeTextLines(bytes)));
}

}  // namespace zelkit
