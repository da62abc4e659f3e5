#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace zelkit::platform {

/// Message box styles and answers, with the host platform's numbers: a style is one button set
/// plus one icon (`msgbox::YesNo + msgbox::Question`).
namespace msgbox {
// Button sets.
constexpr int OkOnly = 0;            ///< OK.
constexpr int OkCancel = 1;          ///< OK, Cancel.
constexpr int AbortRetryIgnore = 2;  ///< Abort, Retry, Ignore.
constexpr int YesNoCancel = 3;       ///< Yes, No, Cancel.
constexpr int YesNo = 4;             ///< Yes, No.
constexpr int RetryCancel = 5;       ///< Retry, Cancel.
// Icons.
constexpr int Critical = 16;     ///< The error icon.
constexpr int Question = 32;     ///< The question icon.
constexpr int Exclamation = 48;  ///< The warning icon.
constexpr int Information = 64;  ///< The information icon.
// Answers.
constexpr int Ok = 1;      ///< OK was pressed.
constexpr int Cancel = 2;  ///< Cancel was pressed.
constexpr int Abort = 3;   ///< Abort was pressed.
constexpr int Retry = 4;   ///< Retry was pressed.
constexpr int Ignore = 5;  ///< Ignore was pressed.
constexpr int Yes = 6;     ///< Yes was pressed.
constexpr int No = 7;      ///< No was pressed.
}  // namespace msgbox

/// What a control asks a file dialog for.
///
/// Threads: a plain value, free to copy between threads.
struct FileDialogRequest {
    /// What is asked for.
    enum Kind {
        Open,      ///< One existing file.
        OpenMany,  ///< One or more existing files.
        Save,      ///< A file to save to.
        Folder     ///< A folder.
    };
    Kind kind = Open;       ///< What is asked for.
    QString title;          ///< The dialog's title.
    QString filter;         ///< Qt's filter form: "Text File (*.txt)".
    QString initialFolder;  ///< The folder it opens in ("" for the current one).
    QString fileName;       ///< The file name it proposes ("" for none).
};

/// Every dialog the library shows goes through the dialogs in force (dialogs()): the message
/// boxes of the controls, their open and save dialogs, and the batch runner's captcha prompt and
/// messages. A host replaces them with setDialogs to show its own, to answer from a script, or
/// to keep a server from ever waiting on a window.
///
/// Threads: the dialogs in force are one setting of the process; controls ask them on the thread
/// they run on, and a dialog that shows a window blocks that thread until it is answered.
class ZELKIT_EXPORT Dialogs {
  public:
    virtual ~Dialogs() = default;
    /// Shows `text` with the buttons and icon of `style` (msgbox); returns the answer
    /// (msgbox::Ok, msgbox::Retry, ...).
    virtual int messageBox(const QString& text, int style, const QString& title) = 0;
    /// Asks for paths; returns the chosen ones, none when cancelled.
    virtual QStringList fileDialog(const FileDialogRequest& request) = 0;
};

/// Qt's message boxes and file dialogs (QMessageBox, QFileDialog).
///
/// Threads: GUI thread only, as every Qt dialog; each call runs a modal event loop inside it.
class ZELKIT_EXPORT QtDialogs : public Dialogs {
  public:
    int messageBox(const QString& text, int style, const QString& title) override;
    QStringList fileDialog(const FileDialogRequest& request) override;
};

/// Answers from queues filled in advance, and a record of what was asked: for tests, scripts
/// and servers. With an empty queue a message box answers with its first button
/// (defaultAnswer) and a file dialog is cancelled.
///
/// Threads: not locked; fill and read it on the thread the controls that ask it run on. Nothing
/// blocks.
class ZELKIT_EXPORT ScriptedDialogs : public Dialogs {
  public:
    /// One message box shown.
    struct Message {
        QString text;   ///< The message.
        int style;      ///< Its style (msgbox).
        QString title;  ///< Its title.
    };
    /// The answer of the next message box.
    void queueAnswer(int answer) { answers_.push_back(answer); }
    /// The paths the next file dialog returns.
    void queueFiles(QStringList paths) { files_.push_back(std::move(paths)); }
    int messageBox(const QString& text, int style, const QString& title) override;
    QStringList fileDialog(const FileDialogRequest& request) override;

    std::vector<Message> messages;            ///< Every message shown, in order.
    std::vector<FileDialogRequest> requests;  ///< Every file dialog asked for, in order.

  private:
    std::deque<int> answers_;
    std::deque<QStringList> files_;
};

/// The answer of the first button of a message box style (msgbox::Ok for OkOnly, ...).
ZELKIT_EXPORT int defaultAnswer(int style);

/// The dialogs in force: those given to setDialogs, else Qt dialogs when a widget application
/// runs, else scripted answers (nothing ever waits for a window that cannot show).
ZELKIT_EXPORT Dialogs& dialogs();
/// Puts `d` in force (nullptr: back to the default above); returns the dialogs it replaces, so
/// a scope can put them back. Call it on the thread the controls run on.
ZELKIT_EXPORT std::shared_ptr<Dialogs> setDialogs(std::shared_ptr<Dialogs> d);

}  // namespace zelkit::platform
