// What assistive technology reads from a zFTP's widget: a group named by its status line,
// holding the status line, the progress bar and the Cancel button.
#include <zelkit/frame/accessible_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/net/zftp.h>
#include <zelkit/net/zftpwidget.h>

namespace zelkit {

namespace {

class FtpAccessible : public ControlAccessible {
  public:
    explicit FtpAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Grouping) {}

  protected:
    QString name() const override {
        return static_cast<zFTPWidget*>(widget())->control().lblStatus().Text();
    }
};

}  // namespace

ZELKIT_REGISTER_ACCESSIBLE(zFTPWidget, FtpAccessible)

}  // namespace zelkit
