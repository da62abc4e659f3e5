#pragma once

#include <zelkit/zelkit_export.h>

#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

#include <zelkit/frame/text_model.h>
#include <zelkit/frame/visual_control.h>

class QWidget;

namespace zelkit {

class zProgressBar;

/// Uploads, downloads or deletes one file over FTP in one blocking call, showing how far it got
/// in a status line and a progress bar. Every operation opens, uses and closes its own session.
/// Sizes and positions are in twips (frame/twips.h).
///
/// Threads: without its widget it may be made and used in another thread, one thread at a time;
/// with its widget, the GUI thread. ftp_Download_quick, ftp_Upload_quick and ftp_Delete_quick block
/// the calling thread until the transfer ends; between its steps (connecting, logging in, moving
/// the file) they let pending events run once, so the status line repaints.
class ZELKIT_EXPORT zFTP : public VisualControl {
  public:
    zFTP();
    ~zFTP() override;

    /// Fetches ftp_remote_filename into ftp_local_filename (replaced only by a complete file).
    bool ftp_Download_quick(QString& ReturnResult);
    /// Stores ftp_local_filename under ftp_remote_filename.
    bool ftp_Upload_quick(QString& ReturnResult);
    /// Deletes ftp_remote_filename.
    bool ftp_Delete_quick(QString& ReturnResult);

    /// The server port; 0 is the FTP default port. Ports above 32767 are read as unsigned
    /// (-1 is 65535).
    int16_t ftp_remote_port() const;
    void setftp_remote_port(int16_t port);  ///< Sets ftp_remote_port().
    /// The server name, given to the connection as it is.
    QString ftp_remote_address() const;
    void setftp_remote_address(const QString& address);  ///< Sets ftp_remote_address().
    /// The user name to log in with.
    QString ftp_username() const;
    void setftp_username(const QString& user);  ///< Sets ftp_username().
    /// Used only to log in; never shown, and sealed with the user's key in a stored design.
    QString ftp_password() const;
    void setftp_password(const QString& password);  ///< Sets ftp_password().
    /// True: ASCII transfer type; False: binary.
    bool ftp_is_ascii_mode() const;
    void setftp_is_ascii_mode(bool ascii);  ///< Sets ftp_is_ascii_mode().
    /// True: explicit FTPS. The session switches to TLS before it logs in (the password never
    /// crosses in the clear) and protects the transfers too; the server's certificate and name
    /// are verified, and a server without TLS is refused. Persisted as "ftp_require_tls" when
    /// True. Default False.
    bool ftp_require_tls() const;
    void setftp_require_tls(bool required);  ///< Sets ftp_require_tls().
    /// The file on this machine.
    QString ftp_local_filename() const;
    void setftp_local_filename(const QString& path);  ///< Sets ftp_local_filename().
    /// A full path on the server.
    QString ftp_remote_filename() const;
    void setftp_remote_filename(const QString& path);  ///< Sets ftp_remote_filename().
    /// An addition, not persisted: True stores an upload under a temporary name beside the
    /// remote file ("NAME.XXXXXX.part") and renames it once whole, so an upload cut short never
    /// leaves half a file under the remote name; a server that refuses renames then fails the
    /// upload. Default False (the file is stored under its name at once).
    bool UploadUnderTemporaryName() const;
    void setUploadUnderTemporaryName(bool staged);  ///< Sets UploadUnderTemporaryName().

    /// Why the last operation failed, as libcurl's error number and message ("63 - Maximum file
    /// size exceeded: ..."); empty after a success. Never holds the password.
    QString LastTransferError() const;

    /// The surface's background colour (a platform colour, as FontColour).
    uint32_t BackColour() const;
    void setBackColour(uint32_t colour);  ///< Sets BackColour().
    /// The status line's text colour.
    uint32_t FontColour() const;
    void setFontColour(uint32_t colour);  ///< Sets FontColour().
    /// The Cancel button's caption.
    QString CancelButton_Text() const;
    void setCancelButton_Text(const QString& text);  ///< Sets CancelButton_Text().
    /// Whether the Cancel button takes clicks.
    bool CancelButton_Enabled() const;
    void setCancelButton_Enabled(bool enabled);  ///< Sets CancelButton_Enabled().
    /// The Cancel button's width in twips.
    int32_t CancelButton_Width() const;
    void setCancelButton_Width(int32_t width);  ///< Sets CancelButton_Width().

    /// The persisted properties above; a stored value that cannot be read is skipped.
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    /// Lays out the children and sets the height back to 1410.
    void Resize() override;

    /// The status line's caption; its Change event follows every status shown.
    TextModel& lblStatus();
    /// The bar that shows how far the transfer got.
    zProgressBar& pbTransferStatus();
    /// The status line's place and size, in twips (the other children's below).
    QRect lblStatusGeometry() const;
    QRect pbTransferStatusGeometry() const;  ///< The progress bar's place and size.
    QRect cmdCancelGeometry() const;         ///< The Cancel button's place and size.

  protected:
    /// The surface with its label, bar and button.
    QWidget* createWidget(QWidget* parent) override;
    void widgetReady() override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
