#include <zelkit/net/zftpwidget.h>

#include <zelkit/frame/colour.h>

namespace zelkit {

zFTPWidget::zFTPWidget(zFTP& control, QWidget* parent) : ControlWidget(control, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

zFTPWidget::zFTPWidget(QWidget* parent) : ControlWidget(std::make_unique<zFTP>(), parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    adopt();
}

zFTP& zFTPWidget::control() const {
    return static_cast<zFTP&>(ControlWidget::control());
}

QString zFTPWidget::remoteAddress() const {
    return control().ftp_remote_address();
}

void zFTPWidget::setRemoteAddress(const QString& value) {
    control().setftp_remote_address(value);
}

int zFTPWidget::remotePort() const {
    return uint16_t(control().ftp_remote_port());
}

void zFTPWidget::setRemotePort(int value) {
    control().setftp_remote_port(int16_t(uint16_t(value)));
}

QString zFTPWidget::username() const {
    return control().ftp_username();
}

void zFTPWidget::setUsername(const QString& value) {
    control().setftp_username(value);
}

bool zFTPWidget::asciiMode() const {
    return control().ftp_is_ascii_mode();
}

void zFTPWidget::setAsciiMode(bool value) {
    control().setftp_is_ascii_mode(value);
}

bool zFTPWidget::requireTls() const {
    return control().ftp_require_tls();
}

void zFTPWidget::setRequireTls(bool value) {
    control().setftp_require_tls(value);
}

QString zFTPWidget::localFilename() const {
    return control().ftp_local_filename();
}

void zFTPWidget::setLocalFilename(const QString& value) {
    control().setftp_local_filename(value);
}

QString zFTPWidget::remoteFilename() const {
    return control().ftp_remote_filename();
}

void zFTPWidget::setRemoteFilename(const QString& value) {
    control().setftp_remote_filename(value);
}

QColor zFTPWidget::backColour() const {
    return platformColour(control().BackColour());
}

void zFTPWidget::setBackColour(const QColor& value) {
    control().setBackColour(colourValue(value));
}

QColor zFTPWidget::fontColour() const {
    return platformColour(control().FontColour());
}

void zFTPWidget::setFontColour(const QColor& value) {
    control().setFontColour(colourValue(value));
}

QString zFTPWidget::cancelButtonText() const {
    return control().CancelButton_Text();
}

void zFTPWidget::setCancelButtonText(const QString& value) {
    control().setCancelButton_Text(value);
}

bool zFTPWidget::cancelButtonEnabled() const {
    return control().CancelButton_Enabled();
}

void zFTPWidget::setCancelButtonEnabled(bool value) {
    control().setCancelButton_Enabled(value);
}

int zFTPWidget::cancelButtonWidth() const {
    return control().CancelButton_Width();
}

void zFTPWidget::setCancelButtonWidth(int value) {
    control().setCancelButton_Width(value);
}

}  // namespace zelkit
