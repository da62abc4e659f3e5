/*
 * Turns the words after a command's name into options and positional words. The Args constructor
 * first lets parserWords() take out options of several words and mark words that only look like
 * options, then gives the rest to QCommandLineParser and takes the marks off its answers. Both
 * steps fill values_, which the accessors read. The rules for values, the refuse functions, run
 * only in check(), so a command calls it before it relies on browser() or pauseScale(). A wrong
 * command line leaves as a UsageError.
 */
#include "options.h"

#include <QCommandLineParser>

#include <zelkit/engines/browser.h>

namespace zelkit::cli {

namespace opt {

QString refuseEngine(const QString&, const QString& value) {
    // The list must hold at least one engine, as takeLast() needs one. With engines a, b and c the
    // message ends in "(a, b or c)", with a alone in "(a)".
    QStringList names = platform::browserEngines();
    if (names.contains(value)) return {};
    const QString last = names.takeLast();
    return "unknown engine " + value + " (" +
           (names.isEmpty() ? last : names.join(", ") + " or " + last) + ")";
}

QString refuseOnOff(const QString& name, const QString& value) {
    if (value == QLatin1String("on") || value == QLatin1String("off")) return {};
    return name + " takes on or off, not \"" + value + "\"";
}

QString refusePauseScale(const QString& name, const QString& value) {
    bool ok = false;
    const double f = value.toDouble(&ok);
    if (ok && f > 0 && f <= 100) return {};
    return name + " needs " + kPauseScaleRange + ", not \"" + value + "\"";
}

QString refuseEmpty(const QString& name, const QString& value) {
    return value.isEmpty() ? name + " must not be empty" : QString();
}

QString refuseNoFileName(const QString& name, const QString& value) {
    return value.isEmpty() ? name + " needs a file name" : QString();
}

}  // namespace opt

namespace {

// Marks a word the parser would read as an option although it is none: one that begins with a
// single dash ("-", "-5", "--"), or with the mark itself. Taken off again after parsing.
constexpr QChar kMark(0xFDD0);
// Ends the words: an option still waiting for its value takes it, and so is found out.
const QString kEnd(kMark);

bool isOptionWord(const QString& word) {
    return word.size() > 2 && word.startsWith(QLatin1String("--"));
}

QString marked(const QString& word) {
    // A word that already begins with the mark gets a second one, so that unmarked(), which
    // removes exactly one, gives back the word as typed. An unknown "--foo" stays unmarked, for
    // the parser to report.
    const bool mark = !isOptionWord(word) && (word.startsWith(u'-') || word.startsWith(kMark));
    return mark ? kMark + word : word;
}

QStringList unmarked(QStringList words) {
    for (QString& w : words)
        if (w.startsWith(kMark)) w.remove(0, 1);
    return words;
}

// "-x": a single-dash word that is neither "-" (standard input) nor a number ("-5").
bool looksLikeShortOption(const QString& word) {
    if (word.size() < 2 || word[0] != u'-' || word[1] == u'-') return false;
    bool number = false;
    word.toDouble(&number);
    return !number;
}

// "--out=x" is the option "--out".
QString nameOf(const QString& word) {
    return word.section(u'=', 0, 0);
}

}  // namespace

Args::Args(const QStringList& words, std::vector<Option> options) : options_(std::move(options)) {
    // Added before parserWords() runs, because find() looks options up in options_.
    options_.push_back(opt::help);
    const QStringList argv = parserWords(words);
    QCommandLineParser parser;
    for (const Option& o : options_) {
        // The parser wants names without the dashes. A switch has a null value name, which tells
        // QCommandLineParser that the option takes no value.
        if (o.words == 1) parser.addOption({QString(o.name).mid(2), {}, QString(o.value)});
    }
    if (!parser.parse(argv)) throw UsageError(failure(parser, argv));
    for (const Option& o : options_) {
        const QString name = QString(o.name).mid(2);
        if (o.words != 1 || !parser.isSet(name)) continue;
        const QStringList v = parser.values(name);
        // In "--out" at the end of the line the option swallows kEnd. A typed word equal to the
        // mark arrives here doubled, so it cannot be mistaken for kEnd.
        if (v.contains(kEnd)) throw UsageError(QString(o.name) + " needs a value");
        // For a switch the list is empty, but the key is there, and that is what has() tests.
        values_[o.name] = unmarked(v);
    }
    positional_ = unmarked(parser.positionalArguments());
    // No option took kEnd, or the loop above would have thrown, so it is the last positional word.
    positional_.removeLast();  // kEnd
}

const Option* Args::find(const QString& name) const {
    for (const Option& o : options_)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

const Option* Args::findShort(const QString& word) const {
    for (const Option& o : options_)
        if (o.shortName && word == QLatin1String(o.shortName)) return &o;
    return nullptr;
}

bool Args::takesNextWord(const QString& word) const {
    // "--out=x" brings its value along, so the word after it is free.
    if (!isOptionWord(word) || word.contains(u'=')) return false;
    const Option* o = find(word);
    return o && o->value && o->words == 1;
}

QStringList Args::parserWords(const QStringList& words) {
    QStringList argv{QStringLiteral("zelkit")};
    for (qsizetype i = 0; i < words.size(); ++i) {
        // "--" ends the options: every word after it is a word, whatever it looks like.
        if (words[i] == QLatin1String("--")) {
            // Each word is marked, with or without a dash, because unmarked() later removes one
            // mark from each.
            for (const QString& w : words.mid(i + 1)) argv << kMark + w;
            break;
        }
        // Looked up without "=x", so that a refused option is caught in that spelling too.
        const Option* o = find(nameOf(words[i]));
        if (o && o->refusal) throw UsageError(o->refusal);
        if (const Option* s = findShort(words[i])) {
            argv << QString(s->name);
            continue;
        }
        // After "--out" a word like "-x" is that option's value and is passed on marked; elsewhere
        // it is an error.
        if (looksLikeShortOption(words[i]) && !takesNextWord(i > 0 ? words[i - 1] : QString())) {
            // -h is help on every command; any other such word is an option no command has.
            if (words[i] == QLatin1String("-h")) {
                argv << QString(opt::help.name);
                continue;
            }
            throw UsageError("unknown option " + words[i] + " (-- before it makes it a word: -- " +
                             words[i] + ")");
        }
        // An option of several words written as "--rules=A" also goes to the parser, which was
        // never told of it and so reports it as unknown.
        if (!o || o->words == 1 || words[i] != QLatin1String(o->name)) {
            argv << marked(words[i]);
            continue;
        }
        // During this pass values_ holds only options of several words; a second group would
        // overwrite the first.
        if (has(o->name)) throw UsageError(QString(o->name) + " is given twice");
        // With four words needed at i = 1, the values are words 2 to 5, so a list of five words is
        // refused and one of six passes.
        if (i + o->words >= words.size()) {
            throw UsageError(
                QString("%1 needs %2 words: %3").arg(o->name).arg(o->words).arg(o->value));
        }
        values_[o->name] = words.mid(i + 1, o->words);
        // Stops on the last value, and the loop steps past it. The values are thus never looked at
        // as options, not even "--".
        i += o->words;
    }
    return argv << kEnd;
}

QString Args::failure(const QCommandLineParser& parser, const QStringList& argv) const {
    // The word of the first unknown option, else of a switch given a value ("--json=1").
    const QStringList unknown = parser.unknownOptionNames();
    // Marked words do not begin with "--", so they are skipped here. When neither case finds a
    // word, the parser's own text is used.
    for (const QString& w : argv) {
        if (!isOptionWord(w)) continue;
        const Option* o = find(nameOf(w));
        if (unknown.isEmpty() ? o && !o->value && w.contains(u'=')
                              : nameOf(w).mid(2) == unknown.first())
            return "unknown option " + w;
    }
    return parser.errorText();
}

void Args::check() const {
    for (const Option& o : options_) {
        if (!o.refuse || !has(o.name)) continue;
        // Judges the last value given, the one value() returns; the first refusal in the order of
        // options_ is thrown.
        const QString why = o.refuse(o.name, value(o.name));
        if (!why.isEmpty()) throw UsageError(why);
    }
}

QString Args::value(const QString& name, const QString& fallback) const {
    const QStringList v = values_.value(name);
    // A switch that was given has an empty list, so it yields the fallback as well; has() tells
    // the two apart.
    return v.isEmpty() ? fallback : v.last();
}

int Args::intValue(const QString& name, int fallback) const {
    if (!has(name)) return fallback;
    bool ok = false;
    const int v = value(name).toInt(&ok);
    // Reached for an empty value, a fraction such as "1.5" and a number beyond the range of int.
    if (!ok) throw UsageError(name + " needs a whole number, not \"" + value(name) + "\"");
    return v;
}

void Args::expectPositional(int min, int max) const {
    if (positional_.size() < min) throw UsageError("missing arguments");
    // Index max is the first word too many: with max 2, the third.
    if (positional_.size() > max) throw UsageError("unexpected argument " + positional_[max]);
}

std::unique_ptr<platform::Browser> Args::browser() const {
    auto b = platform::createBrowser(engine());
    b->setJavaScriptEnabled(value(opt::javascript.name) != QLatin1String("off"));
    return b;
}

std::optional<double> Args::pauseScale() const {
    if (!has(opt::pauseScale.name)) return std::nullopt;
    // Text that is no number would become 0 here; check() refuses it beforehand.
    return value(opt::pauseScale.name).toDouble();
}

}  // namespace zelkit::cli
