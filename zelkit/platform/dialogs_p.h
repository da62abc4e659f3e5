#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace zelkit::platform {

// Message box styles and answers, with the host platform's numbers.
namespace msgbox {
constexpr int OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
              RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace msgbox

struct FileDialogRequest {
    enum Kind { Open, OpenMany, Save, Folder } kind = Open;
    QString title;
    QString filter;  // "Text File (*.txt)"
    QString initialFolder;
    QString fileName;
};

// Message boxes and file dialogs. Qt dialogs in a GUI; scripted answers in
// tests, the command line and servers.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Shows a message; returns the answer (msgbox::Ok, msgbox::Retry, ...).
    virtual int messageBox(const QString& text, int style, const QString& title) = 0;
    // Asks for a path; returns the chosen paths, none when cancelled.
    virtual QStringList fileDialog(const FileDialogRequest& request) = 0;
};

class QtDialogs : public Dialogs {
  public:
    int messageBox(const QString& text, int style, const QString& title) override;
    QStringList fileDialog(const FileDialogRequest& request) override;
};

// Answers from queues filled in advance. With an empty queue a message box
// answers with its first button and a file dialog is cancelled.
class ScriptedDialogs : public Dialogs {
  public:
    struct Message {
        QString text;
        int style;
        QString title;
    };
    void queueAnswer(int answer) { answers_.push_back(answer); }
    void queueFiles(QStringList paths) { files_.push_back(std::move(paths)); }
    int messageBox(const QString& text, int style, const QString& title) override;
    QStringList fileDialog(const FileDialogRequest& request) override;

    std::vector<Message> messages;            // every message shown, in order
    std::vector<FileDialogRequest> requests;  // every file dialog asked for

  private:
    std::deque<int> answers_;
    std::deque<QStringList> files_;
};

// The first button's answer of a message box style.
int defaultAnswer(int style);

// The dialogs in force: Qt dialogs when a widget application runs, else scripted.
Dialogs& dialogs();
std::shared_ptr<Dialogs> setDialogs(std::shared_ptr<Dialogs> d);

}  // namespace zelkit::platform
