/*
 * Gives the spinner and the spin editor a command-line form. Input is converted to CR LF before it
 * reaches either control, and plain output is converted back to LF, so selection offsets refer to
 * the converted text. cmdSpin spins one text as often as asked, while cmdSpinEdit turns a group
 * into lines or lines into a group.
 */
#include <QRegularExpression>
#include <ostream>

#include <zelkit/spin/zspineditor.h>
#include <zelkit/spin/zspinner.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

namespace {
const char* kSpinUsage =
    "usage: zelkit spin [--count N] [--json] [--selection START:LENGTH] [FILE|-]\n"
    "Prints N random variants (default 1) of the spin text in FILE (standard input\n"
    "when FILE is - or missing), one a line, or with --json one JSON object a variant,\n"
    "{\"item\"}.\n"
    "Spin text marks choices as {good|fine|nice}; a line break inside braces also\n"
    "separates choices. Line breaks are read as CR LF, as the spinner's text box holds\n"
    "them, and the input's final line break is not part of the text; plain output\n"
    "writes line breaks as LF, --json keeps the variants exactly as spun.\n"
    "--selection spins only LENGTH characters from the 0-based START (a CR LF counts\n"
    "as two). Malformed spin text gives an empty variant, as the spinner's Spin does.\n"
    "Exits 0 when done, 1 when the text is too large to spin or the output cannot be\n"
    "written, 2 for a wrong command line or a FILE that cannot be read.\n";

const char* kSpinEditUsage =
    "usage: zelkit spin-edit lines GROUP\n"
    "       zelkit spin-edit group [FILE|-]\n"
    "lines: sets the spin editor's Text to GROUP (\"{red|green|blue}\") and prints the\n"
    "editor's text, one option a line.\n"
    "group: puts the input (FILE, or standard input when FILE is - or missing) into\n"
    "the editor as it stands, one option a line, and prints it back as one group\n"
    "(TextWithRules). Line breaks are read as CR LF, as the editor's text box holds them.\n"
    "Exits 0 when done, 1 when the output cannot be written, 2 for a wrong command line or a\n"
    "FILE that cannot be read.\n";

// Lone LFs become CR LF, the line break of the controls' text boxes.
QString withCrLf(const QString& text) {
    // Existing CR LF pairs are reduced to LF first; otherwise the second step would make them CR
    // CR LF. So "a\r\nb\nc" becomes "a\r\nb\r\nc". A lone CR is left alone.
    QString out = text;
    out.replace("\r\n", "\n");
    out.replace('\n', "\r\n");
    return out;
}

QString withLf(const QString& text) {
    QString out = text;
    out.replace("\r\n", "\n");
    return out;
}

int cmdSpin(const Args& a, Io& io) {
    a.expectPositional(0, 1);
    const int count = a.intValue("--count", 1);
    // Zero is allowed: the input is still read, but no variant is printed.
    if (count < 0) throw UsageError("--count needs a number of 0 or more");

    QString text = withCrLf(readInput(a.positional().value(0, "-"), io));
    // Has to follow the conversion, as a plain LF would not match. Only one break is cut, so a
    // text ending in two keeps the first.
    if (text.endsWith("\r\n")) text.chop(2);

    zSpinner spinner;
    spinner.setText(text);
    if (a.has("--selection")) {
        const QString s = a.value("--selection");
        // Nine digits at most keep each number within int, since 999999999 is below its limit of
        // 2147483647.
        const auto m = QRegularExpression("^(\\d{1,9}):(\\d{1,9})$").match(s);
        if (!m.hasMatch()) throw UsageError("--selection needs START:LENGTH, not \"" + s + "\"");
        const int start = m.captured(1).toInt(), length = m.captured(2).toInt();
        // A selection may end exactly at the end of the text: with 5 characters, 3:2 is accepted
        // and 4:2 is refused. The sum is made in qsizetype to match size().
        if (qsizetype(start) + length > text.size()) {
            throw UsageError(QString("--selection %1 lies outside the text (%2 characters)")
                                 .arg(s)
                                 .arg(text.size()));
        }
        spinner.Select(start, length);
    }

    bool emptied = false;
    for (int i = 0; i < count; ++i) {
        const QString v = spinner.Spin();
        if (v.isEmpty()) emptied = true;
        if (a.has("--json")) {
            printJsonItems(io, {v});
        } else {
            printLine(io, withLf(v));
        }
    }
    // Checked after the loop so the message appears once, whatever the count. Without a "{" an
    // empty variant can simply come from an empty input, so nothing is said. The exit code stays 0
    // in either case.
    if (emptied && text.contains('{')) {
        printError(io,
                   "zelkit spin: malformed spin text (unclosed \"{\", a \"}\" before it, "
                   "or a group without a choice) gives empty variants");
    }
    return 0;
}

int cmdSpinEdit(const Args& a, Io& io) {
    // value(0) gives an empty string when no argument was passed, which falls through to the first
    // of the two messages at the end.
    const QString mode = a.positional().value(0);
    zSpinEditor editor;
    if (mode == "lines") {
        if (a.positional().size() != 2) throw UsageError("spin-edit lines needs one GROUP");
        editor.setText(a.positional()[1]);
        io.out << withLf(editor.Text()).toStdString();
        return 0;
    }
    if (mode == "group") {
        a.expectPositional(1, 2);
        // The editor is new and empty, so the inserted text is all it holds when TextWithRules
        // builds the group. setSelText is used because the input is already in lines, whereas
        // setText above is given a group.
        editor.setSelText(withCrLf(readInput(a.positional().value(1, "-"), io)));
        printLine(io, withLf(editor.TextWithRules()));
        return 0;
    }
    throw UsageError(mode.isEmpty() ? QString("spin-edit needs lines or group")
                                    : "unknown spin-edit mode " + mode + " (lines or group)");
}

// spin-edit declares no options, so its mode and input come from positional arguments alone.
const bool registered = addCommands({
    {
        .name = "spin",
        .summary = "print random variants of spin text ({good|fine} day)",
        .usage = kSpinUsage,
        .options = {opt::json, {"--count", "N"}, {"--selection", "START:LENGTH"}},
        .run = cmdSpin,
    },
    {
        .name = "spin-edit",
        .summary = "turn a spin group into lines, or lines into a group",
        .usage = kSpinEditUsage,
        .run = cmdSpinEdit,
    },
});
}  // namespace

}  // namespace zelkit::cli
