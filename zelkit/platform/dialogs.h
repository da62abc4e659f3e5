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
constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
              RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace msgbox

/// What a control asks a file dialog for.
///
/// Threads: a plain value, free to copy between threads.
struct FileDialogRequest {
    /// One file to open, several, a file to save to, or a folder.
    enum Kind { Open, OpenMany, Save, Folder } kind = Open;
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
        QString text;
        int style;
        QString title;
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
