#include <zelkit/net/zftp.h>
#include <zelkit/net/zftpwidget.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QWidget>
#include <functional>

#include <zelkit/frame/colour.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/twips.h>
#include <zelkit/frame/variant.h>
#include <zelkit/net/stored_secret_p.h>
#include <zelkit/platform/ftp_client_p.h>
#include <zelkit/platform/yield_p.h>
#include <zelkit/widgets/zprogressbar.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zFTP)

namespace {

constexpr int kHeight = 1410;
constexpr uint32_t kButtonFace = colour::kButtonFace;
constexpr uint32_t kButtonText = colour::kButtonText;

// A stored colour: a number, or the host's hexadecimal form "&H8000000F&".
uint32_t readColour(const QVariant& stored) {
    QString text = stored.toString().trimmed();
    if (stored.typeId() == QMetaType::QString && text.startsWith("&H", Qt::CaseInsensitive)) {
        text = text.mid(2);
        if (text.endsWith('&')) text.chop(1);
        bool ok = false;
        const uint32_t v = text.toUInt(&ok, 16);
        if (!ok) throw Error(ErrorCode::TypeMismatch, stored.toString());
        return v;
    }
    return uint32_t(variantToInteger(stored) & 0xFFFFFFFF);
}

// The control's surface; passes the host's sizing back to the control.
enum class Operation { Download, Upload, Delete };

// The texts and progress steps that differ between the three operations.
struct OperationTexts {
    int sessionStep, connectStep;          // progress of the two opening statuses
    int sessionFailStep, connectFailStep;  // progress shown with a failure to open or connect
    QString connected, success, failed;    // statuses at 3 and 4 of 4
    QString resultOk, resultFailed;        // ReturnResult
};

OperationTexts textsFor(Operation op, const QString& mode) {
    switch (op) {
        case Operation::Download:
            return {0,
                    0,
                    1,
                    2,
                    "Connected! Downloading File..  (" + mode + ").. Please Wait.",
                    "Download Success, disconnecting.",
                    "Failed",
                    "download complete.",
                    "Failed downloading file, check file permissions (both remote & local) and "
                    "try again."};
        case Operation::Upload:
            return {1,
                    2,
                    4,
                    4,
                    "Connected! Uploading File..  (" + mode + ").. Please Wait.",
                    "Upload Success, disconnecting.",
                    "Failed",
                    "upload complete.",
                    "Failed uploading file, check file permissions (both remote & local) and try "
                    "again."};
        case Operation::Delete:
            return {1,
                    2,
                    4,
                    4,
                    "Connected! Deleting File.. Please Wait.",
                    "Deleted File, disconnecting.",
                    "Failed",
                    "delete complete.",
                    "Failed Deleting file, check file permissions (both remote & local) and try "
                    "again."};
    }
    return {};
}

const QString kSessionFailed =
    "Error creating InetSession. Please check your Internet Explorer Version and Internet "
    "connection status (working online/offline)";
const QString kConnectFailed =
    "Unable to connect. Please check your username, password, FTP Address and Port. "
    "Alternativly the server may be down.";

}  // namespace

struct zFTP::Private {
    int16_t port = 0;
    QString address, user, password, localFile, remoteFile;
    bool ascii = false;
    bool requireTls = false;
    bool stagedUpload = false;
    QString lastError;

    uint32_t backColour = kButtonFace;
    uint32_t fontColour = kButtonText;
    QString cancelText = "Cancel";
    bool cancelEnabled = true;
    int32_t cancelWidth = 1185;

    QRect statusRect, barRect, cancelRect;

    TextModel status;
    zProgressBar bar;

    QPointer<QLabel> label;
    QPointer<QPushButton> cancel;

    explicit Private(zFTP& owner) : q(owner) { status.setText("Status: Idle."); }
    zFTP& q;

    void setTransferStatus(int done, int total, const QString& text) {
        skipOnError([&] {
            if (total == 0) {
                bar.setMax(100);
                bar.setValue(0);
                status.setText(text);
            } else {
                const int percent = done * 100 / total;
                bar.setMax(100);
                bar.setValue(percent);
                status.setText(text + " (" + QString::number(percent) + "%)");
            }
        });
        if (label) label->setText(status.Text());
        // The new status is painted before the blocking call that follows.
        platform::yieldEvents();
    }

    void noteError(const platform::FtpSession& session) {
        lastError = QString::number(session.lastCode()) + " - " + session.lastError();
    }

    bool run(Operation op, QString& result) {
        result = "Unknown";
        platform::FtpLogin login;
        login.host = address;
        login.port = quint16(uint16_t(port));
        login.user = user;
        login.password = password;
        login.requireTls = requireTls;
        lastError.clear();
        const bool asciiMode = ascii;
        const QString local = localFile;
        const QString remote = remoteFile;
        const OperationTexts t = textsFor(op, asciiMode ? "Ascii Mode" : "Binary Mode");

        setTransferStatus(t.sessionStep, t.sessionStep == 0 ? 0 : 4, "Creating Session..");
        platform::FtpSession session;
        if (!session.isOpen()) {
            result = kSessionFailed;
            setTransferStatus(t.sessionFailStep, 4, result);
            return false;
        }
        setTransferStatus(t.connectStep, t.connectStep == 0 ? 0 : 4, "Creating FTP Session..");
        if (!session.connect(login)) {
            noteError(session);
            result = kConnectFailed;
            setTransferStatus(t.connectFailStep, 4, result);
            return false;
        }
        setTransferStatus(3, 4, t.connected);
        bool ok = false;
        switch (op) {
            case Operation::Download:
                ok = session.download(remote, local, asciiMode);
                break;
            case Operation::Upload:
                ok = session.upload(local, remote, asciiMode, stagedUpload);
                break;
            case Operation::Delete:
                ok = session.remove(remote);
                break;
        }
        if (!ok) noteError(session);
        setTransferStatus(4, 4, ok ? t.success : t.failed);
        result = ok ? t.resultOk : t.resultFailed;
        return ok;
    }

    // Sets the height back to 1410 and places the children for the width.
    void layout() {
        const int widthTwips = q.Width();
        q.keepSize(widthTwips, kHeight);
        statusRect = QRect(135, 90, std::max(widthTwips - 270, 0), 435);
        barRect = QRect(405, 630, std::max(widthTwips - 810, 0), 285);
        cancelRect = QRect((widthTwips - cancelWidth) / 2, 2070, std::max(cancelWidth, 0), 465);
        bar.setSize(barRect.width(), barRect.height());
        bar.move(barRect.x(), barRect.y());
        QWidget* surface = q.existingWidget();
        if (!surface) return;
        q.applySize();
        label->setGeometry(twipsToPixels(statusRect));
        bar.widget(surface);
        cancel->setGeometry(twipsToPixels(cancelRect));
    }

    void applyLook() {
        QWidget* surface = q.existingWidget();
        if (!surface) return;
        QPalette back = surface->palette();
        back.setColor(QPalette::Window, platformColour(backColour));
        surface->setPalette(back);
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, platformColour(fontColour));
        label->setPalette(text);
        cancel->setText(cancelText);
        cancel->setEnabled(cancelEnabled);
    }
};

zFTP::zFTP() : VisualControl("zFTP", QSize(4800, kHeight)), d(std::make_unique<Private>(*this)) {
    d->layout();
}

zFTP::~zFTP() {
    deleteWidget();  // before the parts it shows
}

bool zFTP::ftp_Download_quick(QString& ReturnResult) {
    return d->run(Operation::Download, ReturnResult);
}

bool zFTP::ftp_Upload_quick(QString& ReturnResult) {
    return d->run(Operation::Upload, ReturnResult);
}

bool zFTP::ftp_Delete_quick(QString& ReturnResult) {
    return d->run(Operation::Delete, ReturnResult);
}

int16_t zFTP::ftp_remote_port() const {
    return d->port;
}
void zFTP::setftp_remote_port(int16_t port) {
    storeAndAnnounce(d->port, port, "ftp_remote_port");
}
QString zFTP::ftp_remote_address() const {
    return d->address;
}
void zFTP::setftp_remote_address(const QString& address) {
    storeAndAnnounce(d->address, address, "ftp_remote_address");
}
QString zFTP::ftp_username() const {
    return d->user;
}
void zFTP::setftp_username(const QString& user) {
    storeAndAnnounce(d->user, user, "ftp_username");
}
QString zFTP::ftp_password() const {
    return d->password;
}
void zFTP::setftp_password(const QString& password) {
    storeAndAnnounce(d->password, password, "ftp_password");
}
bool zFTP::ftp_is_ascii_mode() const {
    return d->ascii;
}
void zFTP::setftp_is_ascii_mode(bool ascii) {
    storeAndAnnounce(d->ascii, ascii, "ftp_is_ascii_mode");
}
bool zFTP::UploadUnderTemporaryName() const {
    return d->stagedUpload;
}
void zFTP::setUploadUnderTemporaryName(bool staged) {
    d->stagedUpload = staged;
}
bool zFTP::ftp_require_tls() const {
    return d->requireTls;
}
void zFTP::setftp_require_tls(bool required) {
    storeAndAnnounce(d->requireTls, required, "ftp_require_tls");
}
QString zFTP::LastTransferError() const {
    return d->lastError;
}
QString zFTP::ftp_local_filename() const {
    return d->localFile;
}
void zFTP::setftp_local_filename(const QString& path) {
    storeAndAnnounce(d->localFile, path, "ftp_local_filename");
}
QString zFTP::ftp_remote_filename() const {
    return d->remoteFile;
}
void zFTP::setftp_remote_filename(const QString& path) {
    storeAndAnnounce(d->remoteFile, path, "ftp_remote_filename");
}

uint32_t zFTP::BackColour() const {
    return d->backColour;
}
void zFTP::setBackColour(uint32_t colour) {
    d->backColour = colour;
    d->applyLook();
    propertyChanged("BackColour");
}
uint32_t zFTP::FontColour() const {
    return d->fontColour;
}
void zFTP::setFontColour(uint32_t colour) {
    d->fontColour = colour;
    d->applyLook();
    propertyChanged("FontColour");
}
QString zFTP::CancelButton_Text() const {
    return d->cancelText;
}
void zFTP::setCancelButton_Text(const QString& text) {
    d->cancelText = text;
    d->applyLook();
    propertyChanged("CancelButton_Text");
}
bool zFTP::CancelButton_Enabled() const {
    return d->cancelEnabled;
}
void zFTP::setCancelButton_Enabled(bool enabled) {
    d->cancelEnabled = enabled;
    d->applyLook();
    propertyChanged("CancelButton_Enabled");
}
int32_t zFTP::CancelButton_Width() const {
    return d->cancelWidth;
}
void zFTP::setCancelButton_Width(int32_t width) {
    if (width < 0) throw Error(ErrorCode::InvalidPropertyValue, "CancelButton_Width");
    d->cancelWidth = width;
    d->layout();
    propertyChanged("CancelButton_Width");
}

void zFTP::ReadProperties(const PropertyBag& bag) {
    // A stored value that cannot be read leaves its property as it is.
    skipOnError([&] { persisted::read(bag, "ftp_remote_port", d->port, int16_t(21)); });
    skipOnError([&] { persisted::read(bag, "ftp_remote_address", d->address, "ftp://ftp."); });
    skipOnError([&] { persisted::read(bag, "ftp_username", d->user, "anonymous"); });
    skipOnError([&] {
        const auto opened = openStoredSecret(variantText(bag.read("ftp_password", "")));
        if (!opened) throw Error(ErrorCode::InvalidPropertyValue);
        d->password = *opened;
    });
    skipOnError([&] { persisted::read(bag, "ftp_is_ascii_mode", d->ascii, false); });
    skipOnError([&] { persisted::read(bag, "ftp_require_tls", d->requireTls, false); });
    skipOnError([&] { persisted::read(bag, "ftp_local_filename", d->localFile, "c:\\"); });
    skipOnError(
        [&] { persisted::read(bag, "ftp_remote_filename", d->remoteFile, "/public_html/"); });
    skipOnError([&] { d->backColour = readColour(bag.read("BackColour", "&H8000000F&")); });
    skipOnError([&] { d->fontColour = readColour(bag.read("FontColour", "&H80000012&")); });
    skipOnError(
        [&] { persisted::read(bag, "CancelButton_Text", d->cancelText, "Cancel Transfer"); });
    skipOnError([&] { persisted::read(bag, "CancelButton_Enabled", d->cancelEnabled, true); });
    skipOnError([&] {
        const qint64 width = variantToInteger(bag.read("CancelButton_Width", "1575"));
        if (width < 0 || width > INT32_MAX) throw Error(ErrorCode::InvalidPropertyValue);
        d->cancelWidth = int32_t(width);
    });
    d->applyLook();
    d->layout();
}

void zFTP::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "ftp_remote_port", d->port, int16_t(21));
    persisted::write(bag, "ftp_remote_address", d->address, "ftp://ftp.");
    persisted::write(bag, "ftp_username", d->user, "anonymous");
    persisted::write(bag, "ftp_is_ascii_mode", d->ascii, false);
    persisted::write(bag, "ftp_require_tls", d->requireTls, false);
    persisted::write(bag, "ftp_local_filename", d->localFile, "c:\\");
    persisted::write(bag, "ftp_remote_filename", d->remoteFile, "/public_html/");
    persisted::writeColour(bag, "BackColour", d->backColour, kButtonFace);
    persisted::writeColour(bag, "FontColour", d->fontColour, kButtonText);
    persisted::write(bag, "CancelButton_Text", d->cancelText, "Cancel Transfer");
    persisted::write(bag, "CancelButton_Enabled", d->cancelEnabled, true);
    bag.write("CancelButton_Width", d->cancelWidth, 1575);
    // Last, so that every other property is saved even when the key cannot be made.
    bag.write("ftp_password", d->password.isEmpty() ? QString() : sealStoredSecret(d->password),
              QString());
}

void zFTP::Resize() {
    d->layout();
}

TextModel& zFTP::lblStatus() {
    return d->status;
}
zProgressBar& zFTP::pbTransferStatus() {
    return d->bar;
}
QRect zFTP::lblStatusGeometry() const {
    return d->statusRect;
}
QRect zFTP::pbTransferStatusGeometry() const {
    return d->barRect;
}
QRect zFTP::cmdCancelGeometry() const {
    return d->cancelRect;
}

QWidget* zFTP::createWidget(QWidget* parent) {
    QWidget* surface = adoptingWidget<zFTPWidget>();
    if (!surface) surface = new zFTPWidget(*this, parent);
    surface->setAutoFillBackground(true);
    d->label = new QLabel(d->status.Text(), surface);
    d->label->setWordWrap(true);
    d->label->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // a long text is cut at the foot
    d->cancel = new QPushButton(surface);  // clicking it has no effect: nothing can interrupt a
                                           // transfer
    return surface;
}

void zFTP::widgetReady() {
    d->applyLook();
    d->layout();
}

}  // namespace zelkit
