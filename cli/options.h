#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QCommandLineParser;

namespace zelkit::platform {
class Browser;
}

namespace zelkit::cli {

// A wrong command line: the message is printed on stderr and the tool exits 2.
struct UsageError : std::runtime_error {
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An option a command takes, named as it is written ("--forms").
struct Option {
    const char* name;
    const char* value = nullptr;  // what its value is ("DIR"); a switch has none
    // Words of its value: an option of several ("--rules A B C D") takes them whatever they
    // look like ("-->" included).
    int words = 1;
    // Why a value is refused, "" when it is taken; nullptr takes every value.
    QString (*refuse)(const QString& name, const QString& value) = nullptr;
    // Never taken, wherever it stands on the command line: why.
    const char* refusal = nullptr;
    // A single-dash spelling of a switch ("-q"), or nullptr.
    const char* shortName = nullptr;
};

// The options several commands share: each is defined, and its value checked, here only.
namespace opt {
QString refuseEngine(const QString& name, const QString& value);
QString refusePauseScale(const QString& name, const QString& value);
QString refuseEmpty(const QString& name, const QString& value);
QString refuseNoFileName(const QString& name, const QString& value);
QString refuseOnOff(const QString& name, const QString& value);

// What --pause-scale takes, as its help and its refusal say it.
inline constexpr char kPauseScaleRange[] = "a number greater than 0 and at most 100";

inline constexpr Option help{"--help"};
inline constexpr Option json{"--json"};
// A browser engine of zelkit::platform::browserEngines().
inline constexpr Option engine{.name = "--engine", .value = "ENGINE", .refuse = refuseEngine};
// Whether the browser runs the pages' scripts (webengine; lite never does): on or off.
inline constexpr Option javascript{
    .name = "--javascript", .value = "on|off", .refuse = refuseOnOff};
// Lets the webengine engine run as root, where Chromium's sandbox cannot start, without it.
inline constexpr Option noSandbox{"--no-sandbox"};
inline constexpr char kNoSandboxHelp[] =
    "  --no-sandbox       lets the webengine engine run as root, where Chromium's sandbox\n"
    "                     cannot start, without it (as QTWEBENGINE_DISABLE_SANDBOX=1 does);\n"
    "                     a warning says so. As root the engine refuses to start otherwise.\n";
inline constexpr Option pauseScale{
    .name = "--pause-scale", .value = "F", .refuse = refusePauseScale};
// Shows the browser window: the command runs on a widget application that may open one.
inline constexpr Option show{"--show"};
inline constexpr Option out{.name = "--out", .value = "FILE", .refuse = refuseNoFileName};
inline constexpr Option site{"--site", "S"};
// Progress on stderr, drawn only on a terminal: --progress draws it anyway, -q/--quiet never.
inline constexpr Option quiet{.name = "--quiet", .shortName = "-q"};
inline constexpr Option progress{"--progress"};
// The extension of a project's index file.
inline constexpr Option indexExt{.name = "--ext", .value = "EXT", .refuse = refuseEmpty};
}  // namespace opt

// The words after a command's name, parsed for the options it takes (--help always).
// "-" and numbers ("-5") are words; "-h" is --help and the single-dash spellings of the
// command's switches ("-q") are those switches; any other word that begins with a dash is an
// unknown option, unless it is an option's value or comes after "--", which ends the options.
class Args {
  public:
    // Raises UsageError for an unknown option or one without its value.
    Args(const QStringList& words, std::vector<Option> options);
    // Checks the value of every option given by its rule; raises UsageError with the refusal.
    void check() const;

    bool has(const QString& name) const { return values_.contains(name); }
    // The last value given, or the fallback.
    QString value(const QString& name, const QString& fallback = {}) const;
    // Every value given, in order (the words of an option of several).
    QStringList values(const QString& name) const { return values_.value(name); }
    int intValue(const QString& name, int fallback) const;
    const QStringList& positional() const { return positional_; }
    // Fails unless the number of positional words is between min and max.
    void expectPositional(int min, int max) const;

    // --engine: lite when not given.
    QString engine() const { return value(opt::engine.name, QStringLiteral("lite")); }
    std::optional<double> pauseScale() const;
    // A browser of --engine with --javascript applied (on when not given).
    std::unique_ptr<platform::Browser> browser() const;

  private:
    const Option* find(const QString& name) const;
    // The option spelt `word` with a single dash ("-q"), or nullptr.
    const Option* findShort(const QString& word) const;
    // Whether `word` is an option whose value is the word after it ("--out").
    bool takesNextWord(const QString& word) const;
    // The words as the parser reads them: options of several words taken out, the words that
    // only look like options marked.
    QStringList parserWords(const QStringList& words);
    QString failure(const QCommandLineParser& parser, const QStringList& argv) const;

    std::vector<Option> options_;
    QMap<QString, QStringList> values_;  // a switch given maps to no value
    QStringList positional_;
};

}  // namespace zelkit::cli
