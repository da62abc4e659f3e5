#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/net/zftp.h>

namespace zelkit {

// The widget of a zFTP: a status line, a bar and a button, keeping its height in a layout. The
// password is no property: a .ui file would hold it in the clear.
class ZELKIT_EXPORT zFTPWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString remoteAddress READ remoteAddress WRITE setRemoteAddress)
    Q_PROPERTY(int remotePort READ remotePort WRITE setRemotePort)
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(bool asciiMode READ asciiMode WRITE setAsciiMode)
    Q_PROPERTY(bool requireTls READ requireTls WRITE setRequireTls)
    Q_PROPERTY(QString localFilename READ localFilename WRITE setLocalFilename)
    Q_PROPERTY(QString remoteFilename READ remoteFilename WRITE setRemoteFilename)
    Q_PROPERTY(QColor backColour READ backColour WRITE setBackColour)
    Q_PROPERTY(QColor fontColour READ fontColour WRITE setFontColour)
    Q_PROPERTY(QString cancelButtonText READ cancelButtonText WRITE setCancelButtonText)
    Q_PROPERTY(bool cancelButtonEnabled READ cancelButtonEnabled WRITE setCancelButtonEnabled)
    Q_PROPERTY(int cancelButtonWidth READ cancelButtonWidth WRITE setCancelButtonWidth)
  public:
    // A widget with a new zFTP of its own.
    explicit zFTPWidget(QWidget* parent = nullptr);

    zFTP& control() const;
    QString remoteAddress() const;
    void setRemoteAddress(const QString& value);
    // 0 to 65535; 0 is the FTP default port.
    int remotePort() const;
    void setRemotePort(int value);
    QString username() const;
    void setUsername(const QString& value);
    bool asciiMode() const;
    void setAsciiMode(bool value);
    bool requireTls() const;
    void setRequireTls(bool value);
    QString localFilename() const;
    void setLocalFilename(const QString& value);
    QString remoteFilename() const;
    void setRemoteFilename(const QString& value);
    QColor backColour() const;
    void setBackColour(const QColor& value);
    QColor fontColour() const;
    void setFontColour(const QColor& value);
    QString cancelButtonText() const;
    void setCancelButtonText(const QString& value);
    bool cancelButtonEnabled() const;
    void setCancelButtonEnabled(bool value);
    // Twips.
    int cancelButtonWidth() const;
    void setCancelButtonWidth(int value);

  private:
    friend class zFTP;
    zFTPWidget(zFTP& control, QWidget* parent);
};

}  // namespace zelkit
