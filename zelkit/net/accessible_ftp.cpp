// What assistive technology reads from a zFTP's widget: a group named by its status line,
// holding the status line, the progress bar and the Cancel button.
#include <QPointer>

#include <zelkit/frame/accessible_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/net/zftp.h>
#include <zelkit/net/zftpwidget.h>

namespace zelkit {

namespace {

class FtpAccessible : public ControlAccessible {
  public:
    // Every status the line shows renames the group.
    explicit FtpAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Grouping) {
        QPointer<QWidget> guard(w);
        control().lblStatus().Change.connect(
            [guard] { announceAccessible(guard, QAccessible::NameChanged); });
    }

  protected:
    QString name() const override { return control().lblStatus().Text(); }

  private:
    zFTP& control() const { return static_cast<zFTPWidget*>(widget())->control(); }
};

}  // namespace

ZELKIT_REGISTER_ACCESSIBLE(zFTPWidget, FtpAccessible)

}  // namespace zelkit
