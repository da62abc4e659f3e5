/*
 * Shows message boxes and file dialogs through Qt windows, or answers them from queues without any
 * window. dialogs() picks the implementation anew on each call, so callers ask it each time
 * instead of choosing one themselves. Both implementations speak the msgbox numbers, and the Qt
 * one translates them to Qt's buttons and back. The installed replacement is state of the whole
 * process, reached only through installed(), and nothing here locks it.
 */
#include <zelkit/platform/dialogs.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace zelkit::platform {

int defaultAnswer(int style) {
    // The low three bits hold the button set: YesNo + Question is 4 + 32 = 36, and 36 & 7 gives 4
    // back. OkOnly, OkCancel and the unassigned sets 6 and 7 fall to the default.
    switch (style & 7) {
        case msgbox::AbortRetryIgnore:
            return msgbox::Abort;
        case msgbox::YesNoCancel:
        case msgbox::YesNo:
            return msgbox::Yes;
        case msgbox::RetryCancel:
            return msgbox::Retry;
        default:
            return msgbox::Ok;
    }
}

int QtDialogs::messageBox(const QString& text, int style, const QString& title) {
    using B = QMessageBox::StandardButton;
    QMessageBox::StandardButtons buttons;
    switch (style & 7) {
        case msgbox::OkCancel:
            buttons = B::Ok | B::Cancel;
            break;
        case msgbox::AbortRetryIgnore:
            buttons = B::Abort | B::Retry | B::Ignore;
            break;
        case msgbox::YesNoCancel:
            buttons = B::Yes | B::No | B::Cancel;
            break;
        case msgbox::YesNo:
            buttons = B::Yes | B::No;
            break;
        case msgbox::RetryCancel:
            buttons = B::Retry | B::Cancel;
            break;
        default:
            buttons = B::Ok;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon sits in bits 4 to 6: for 36, 36 & 0x70 is 32, Question. A value that matches no
    // case keeps NoIcon.
    switch (style & 0x70) {
        case msgbox::Critical:
            icon = QMessageBox::Critical;
            break;
        case msgbox::Question:
            icon = QMessageBox::Question;
            break;
        case msgbox::Exclamation:
            icon = QMessageBox::Warning;
            break;
        case msgbox::Information:
            icon = QMessageBox::Information;
            break;
    }
    QMessageBox box(icon, title, text, buttons);
    switch (box.exec()) {
        case B::Ok:
            return msgbox::Ok;
        case B::Abort:
            return msgbox::Abort;
        case B::Retry:
            return msgbox::Retry;
        case B::Ignore:
            return msgbox::Ignore;
        case B::Yes:
            return msgbox::Yes;
        case B::No:
            return msgbox::No;
        // Takes in the Cancel button and any result not listed above.
        default:
            return msgbox::Cancel;
    }
}

QStringList QtDialogs::fileDialog(const FileDialogRequest& r) {
    QString start = r.initialFolder;
    // Folder "/tmp" and name "a.txt" give "/tmp/a.txt"; without a folder the bare name is passed
    // on.
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + "/" + r.fileName;
    switch (r.kind) {
        case FileDialogRequest::Open: {
            QString p = QFileDialog::getOpenFileName(nullptr, r.title, start, r.filter);
            // Qt reports a cancelled dialog as an empty string, which must become an empty list: a
            // list holding one empty string would count as a choice.
            return p.isEmpty() ? QStringList{} : QStringList{p};
        }
        case FileDialogRequest::OpenMany:
            return QFileDialog::getOpenFileNames(nullptr, r.title, start, r.filter);
        case FileDialogRequest::Save: {
            QString p = QFileDialog::getSaveFileName(nullptr, r.title, start, r.filter);
            return p.isEmpty() ? QStringList{} : QStringList{p};
        }
        case FileDialogRequest::Folder: {
            // Starts from the folder alone, since a proposed file name does not belong in a
            // folder's path.
            QString p = QFileDialog::getExistingDirectory(nullptr, r.title, r.initialFolder);
            return p.isEmpty() ? QStringList{} : QStringList{p};
        }
    }
    return {};
}

int ScriptedDialogs::messageBox(const QString& text, int style, const QString& title) {
    // Recorded before the answer is chosen, so boxes answered by default are logged too.
    messages.push_back({text, style, title});
    if (answers_.empty()) return defaultAnswer(style);
    // A queued answer is returned as it is, even when the style has no such button.
    int a = answers_.front();
    answers_.pop_front();
    return a;
}

QStringList ScriptedDialogs::fileDialog(const FileDialogRequest& request) {
    requests.push_back(request);
    // A queued empty list reads the same to the caller, so a script can cancel one dialog among
    // several.
    if (files_.empty()) return {};
    QStringList p = files_.front();
    files_.pop_front();
    return p;
}

namespace {
// Built on first use, so it works even when called during static initialization. The reference
// lets setDialogs() assign to it.
std::shared_ptr<Dialogs>& installed() {
    static std::shared_ptr<Dialogs> d;
    return d;
}
}  // namespace

Dialogs& dialogs() {
    // The caller gets a plain reference that shares no ownership, so it must not be kept across a
    // setDialogs() call.
    if (installed()) return *installed();
    static QtDialogs qt;
    static ScriptedDialogs scripted;
    // The cast yields null without an application object or with a non-widget one. Nothing is
    // cached, so the default changes once a QApplication exists.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return qt;
    return scripted;
}

std::shared_ptr<Dialogs> setDialogs(std::shared_ptr<Dialogs> d) {
    auto previous = installed();
    installed() = std::move(d);
    return previous;
}

}  // namespace zelkit::platform
