#pragma once

#include <zelkit/zelkit_export.h>

#include <QColor>
#include <QString>

#include <zelkit/frame/control_widget.h>
#include <zelkit/net/zftp.h>

namespace zelkit {

/// The widget of a zFTP: a status line, a bar and a button, keeping its height in a layout. The
/// password is no property: a .ui file would hold it in the clear.
///
/// Threads: as every QWidget, it belongs to the GUI thread, and so does its control; its signals
/// are emitted there (a receiver in another thread gets them queued).
class ZELKIT_EXPORT zFTPWidget : public ControlWidget {
    Q_OBJECT
    Q_PROPERTY(
        QString remoteAddress READ remoteAddress WRITE setRemoteAddress NOTIFY remoteAddressChanged)
    Q_PROPERTY(int remotePort READ remotePort WRITE setRemotePort NOTIFY remotePortChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(bool asciiMode READ asciiMode WRITE setAsciiMode NOTIFY asciiModeChanged)
    Q_PROPERTY(bool requireTls READ requireTls WRITE setRequireTls NOTIFY requireTlsChanged)
    Q_PROPERTY(
        QString localFilename READ localFilename WRITE setLocalFilename NOTIFY localFilenameChanged)
    Q_PROPERTY(QString remoteFilename READ remoteFilename WRITE setRemoteFilename NOTIFY
                   remoteFilenameChanged)
    Q_PROPERTY(QColor backColour READ backColour WRITE setBackColour NOTIFY backColourChanged)
    Q_PROPERTY(QColor fontColour READ fontColour WRITE setFontColour NOTIFY fontColourChanged)
    Q_PROPERTY(QString cancelButtonText READ cancelButtonText WRITE setCancelButtonText NOTIFY
                   cancelButtonTextChanged)
    Q_PROPERTY(bool cancelButtonEnabled READ cancelButtonEnabled WRITE setCancelButtonEnabled NOTIFY
                   cancelButtonEnabledChanged)
    Q_PROPERTY(int cancelButtonWidth READ cancelButtonWidth WRITE setCancelButtonWidth NOTIFY
                   cancelButtonWidthChanged)
  public:
    /// A widget with a new zFTP of its own.
    explicit zFTPWidget(QWidget* parent = nullptr);

    /// The zFTP this widget shows.
    zFTP& control() const;
    /// The control's ftp_remote_address: the server name, used as it is.
    QString remoteAddress() const;
    void setRemoteAddress(const QString& value);  ///< Sets remoteAddress().
    /// The control's ftp_remote_port, 0 to 65535; 0 is the FTP default port.
    int remotePort() const;
    void setRemotePort(int value);  ///< Sets remotePort().
    /// The control's ftp_username: the user name to log in with.
    QString username() const;
    void setUsername(const QString& value);  ///< Sets username().
    /// The control's ftp_is_ascii_mode: true for the ASCII transfer type, false for binary.
    bool asciiMode() const;
    void setAsciiMode(bool value);  ///< Sets asciiMode().
    /// The control's ftp_require_tls: true for explicit FTPS; a server without TLS is refused.
    bool requireTls() const;
    void setRequireTls(bool value);  ///< Sets requireTls().
    /// The control's ftp_local_filename: the file on this machine.
    QString localFilename() const;
    void setLocalFilename(const QString& value);  ///< Sets localFilename().
    /// The control's ftp_remote_filename: a full path on the server.
    QString remoteFilename() const;
    void setRemoteFilename(const QString& value);  ///< Sets remoteFilename().
    /// The control's BackColour: the surface's background colour.
    QColor backColour() const;
    void setBackColour(const QColor& value);  ///< Sets backColour().
    /// The control's FontColour: the status line's text colour.
    QColor fontColour() const;
    void setFontColour(const QColor& value);  ///< Sets fontColour().
    /// The control's CancelButton_Text: the Cancel button's caption.
    QString cancelButtonText() const;
    void setCancelButtonText(const QString& value);  ///< Sets cancelButtonText().
    /// The control's CancelButton_Enabled: whether the Cancel button takes clicks.
    bool cancelButtonEnabled() const;
    void setCancelButtonEnabled(bool value);  ///< Sets cancelButtonEnabled().
    /// The control's CancelButton_Width: the Cancel button's width in twips.
    int cancelButtonWidth() const;
    void setCancelButtonWidth(int value);  ///< Sets cancelButtonWidth().

  signals:
    ///@{
    /// The property changed.
    void remoteAddressChanged(const QString& address);
    void remotePortChanged(int port);
    void usernameChanged(const QString& username);
    void asciiModeChanged(bool ascii);
    void requireTlsChanged(bool required);
    void localFilenameChanged(const QString& path);
    void remoteFilenameChanged(const QString& path);
    void backColourChanged(const QColor& colour);
    void fontColourChanged(const QColor& colour);
    void cancelButtonTextChanged(const QString& text);
    void cancelButtonEnabledChanged(bool enabled);
    void cancelButtonWidthChanged(int width);
    ///@}

  private:
    friend class zFTP;
    zFTPWidget(zFTP& control, QWidget* parent);
};

}  // namespace zelkit
