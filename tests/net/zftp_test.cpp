/*
 * Runs the FTP control against a local test server and checks what it leaves on both sides: files,
 * status texts, result strings and the server's command log. The shared fixture starts a server
 * and gives the control its address, port and login; a test then sets the remote and local names
 * before it calls a quick download, upload or delete. Tests of limits and TLS start servers of
 * their own and read the numbered transfer error, because the result string stays general. The
 * remaining tests need no server: they check the layout, or write and read property bags with the
 * key file in a temporary configuration folder.
 */
#include <zelkit/net/zftp.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <zelkit/frame/error.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/net/stored_secret_p.h>
#include <zelkit/platform/ftp_client_p.h>
#include <zelkit/widgets/zprogressbar.h>
#include "support/env_scope.h"
#include "support/ftp_server.h"
#include "support/limit_site.h"
#include "support/ports.h"
#include "support/temp_dir.h"

using zelkit::zFTP;
using zktest::FtpServer;

namespace {

// Every status the control shows, with the bar's value at that moment.
struct StatusRecorder {
    // The callback holds the recorder's own address, so a recorder must not be copied or moved,
    // and the control should show no further status once the recorder is gone.
    explicit StatusRecorder(zFTP& ftp) : ftp(ftp) {
        // The bar is read inside the label's change, so the expected values hold only if the
        // control moves the bar before it sets the text. With the text first, "(75%)" would be
        // paired with the earlier value.
        ftp.lblStatus().Change.connect([this] {
            shown << this->ftp.lblStatus().Text();
            values << this->ftp.pbTransferStatus().Value();
        });
    }
    zFTP& ftp;
    QStringList shown;
    QList<int> values;
};

// Gives 524 bytes: all 256 values, 12 bytes with CR LF, LF and CR line ends, then the 256 again.
// Any translation of line ends changes the result, and code that stops at a zero byte loses
// everything, as the first byte is zero.
QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b + "line\r\nlf\ncr\r" + b;
}

class FtpTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a server that did not start is
    // reported with its log instead of as a row of failed transfers.
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.log().toStdString();
        ftp.setftp_remote_address("127.0.0.1");
        // Port 50000, for example, is passed as 50000 - 65536 = -15536, and the control has to
        // turn it back into 50000 to reach the server.
        ftp.setftp_remote_port(int16_t(server.port()));  // above 32767: read back unsigned
        ftp.setftp_username(FtpServer::kUser);
        ftp.setftp_password(FtpServer::kPassword);
    }

    // Members are destroyed in reverse order: the control goes first, while the local folder and
    // the server it uses still exist.
    FtpServer server;
    zktest::TempDir local;
    zFTP ftp;
};

// Compared character for character, spelling included, so it has to change together with the
// control's own text.
const QString kConnectFailed =
    "Unable to connect. Please check your username, password, FTP Address and Port. "
    "Alternativly the server may be down.";

TEST_F(FtpTest, BinaryDownloadShowsEachStepAndReplacesTheLocalFile) {
    server.root().write("data.bin", allBytes());
    const QString target = local.write("copy.bin", "old contents that are longer than nothing");
    // A new file usually gets 0644 and a temporary one 0600. Finding 0640 after the download
    // therefore shows that the mode of the old file was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ftp.setftp_remote_filename("/data.bin");
    ftp.setftp_local_filename(target);
    StatusRecorder rec(ftp);

    QString result;
    EXPECT_TRUE(ftp.ftp_Download_quick(result));
    EXPECT_EQ(result, "download complete.");
    // The whole list is compared, so an added, missing or repeated status fails too. A download
    // shows no percentage in its first two steps and leaves the bar at 0 until the transfer
    // starts.
    EXPECT_EQ(rec.shown, QStringList({"Creating Session..", "Creating FTP Session..",
                                      "Connected! Downloading File..  (Binary Mode).. Please "
                                      "Wait. (75%)",
                                      "Download Success, disconnecting. (100%)"}));
    EXPECT_EQ(rec.values, QList<int>({0, 0, 75, 100}));
    EXPECT_EQ(local.read("copy.bin"), allBytes());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList({"copy.bin"}));
    EXPECT_TRUE(server.logged("<- TYPE I"));
    EXPECT_TRUE(server.logged("<- RETR /data.bin"));
}

TEST_F(FtpTest, FailedDownloadKeepsTheExistingFileAndLeavesNoTemporaryFile) {
    const QString target = local.write("keep.txt", "precious");
    ftp.setftp_local_filename(target);
    StatusRecorder rec(ftp);
    QString result;
    // libcurl takes a URL path that ends in a slash as a folder to list. The names "/" and
    // "/public_html/" could then succeed and put a listing in place of the local file, so they
    // must fail just like the missing file.
    for (const QString remote : {"/missing.txt", "/", "/public_html/"}) {
        ftp.setftp_remote_filename(remote);
        EXPECT_FALSE(ftp.ftp_Download_quick(result)) << remote.toStdString();
        EXPECT_EQ(result,
                  "Failed downloading file, check file permissions (both remote & local) "
                  "and try again.");
        EXPECT_EQ(rec.shown.last(), "Failed (100%)");
    }
    EXPECT_EQ(local.read("keep.txt"), "precious");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList({"keep.txt"}));
    EXPECT_FALSE(server.log().contains("<- LIST")) << "a folder is never fetched as a listing";
}

TEST_F(FtpTest, BinaryUploadStoresTheExactBytesUnderTheFullPath) {
    // The folder is made on the server first, so the upload does not depend on anyone creating it.
    QDir(server.root().path()).mkdir("public_html");
    ftp.setftp_local_filename(local.write("up.bin", allBytes()));
    // The space shows that the name reaches the server as written, neither cut at the space nor
    // left as %20.
    ftp.setftp_remote_filename("/public_html/up load.bin");
    StatusRecorder rec(ftp);
    QString result;
    EXPECT_TRUE(ftp.ftp_Upload_quick(result));
    EXPECT_EQ(result, "upload complete.");
    // Unlike a download, an upload counts from its first step, so the bar goes 25, 50, 75, 100.
    EXPECT_EQ(rec.shown, QStringList({"Creating Session.. (25%)", "Creating FTP Session.. (50%)",
                                      "Connected! Uploading File..  (Binary Mode).. Please Wait. "
                                      "(75%)",
                                      "Upload Success, disconnecting. (100%)"}));
    EXPECT_EQ(rec.values, QList<int>({25, 50, 75, 100}));
    EXPECT_EQ(server.root().read("public_html/up load.bin"), allBytes());
}

// The file goes out in 256 KB blocks: a file of several, the last one short, arrives byte for
// byte.
TEST_F(FtpTest, UploadOfManyBlocksArrivesWhole) {
    QByteArray bytes;
    // The product wraps at 32 bits, and because the factor is odd no number repeats, so a block
    // sent twice, dropped or swapped changes the file. A round adds at most 11 bytes, so the size
    // ends between 1310727 and 1310737: five full blocks and a last one of 7 to 17 bytes.
    for (quint32 i = 0; bytes.size() < 5 * 262144 + 7; ++i)
        bytes += QByteArray::number(i * 2654435761u) + char(i);
    ftp.setftp_local_filename(local.write("big.bin", bytes));
    ftp.setftp_remote_filename("/big.bin");
    QString result;
    ASSERT_TRUE(ftp.ftp_Upload_quick(result)) << result.toStdString();
    EXPECT_EQ(server.root().read("big.bin"), bytes);
}

TEST_F(FtpTest, AsciiModeUsesTheTextTypeBothWays) {
    ftp.setftp_is_ascii_mode(true);
    ftp.setftp_local_filename(local.write("notes.txt", "one\ntwo\n"));
    ftp.setftp_remote_filename("/notes.txt");
    StatusRecorder rec(ftp);
    QString result;
    ASSERT_TRUE(ftp.ftp_Upload_quick(result)) << result.toStdString();
    EXPECT_TRUE(
        rec.shown.contains("Connected! Uploading File..  (Ascii Mode).. Please Wait. (75%)"));
    EXPECT_TRUE(server.logged("<- TYPE A"));
    // Checked before the download below, so it speaks for the upload alone.
    EXPECT_FALSE(server.log().contains("<- TYPE I"));
    // The text travelled with CR LF line ends and the server stored its own (LF) ones.
    EXPECT_EQ(server.root().read("notes.txt"), "one\ntwo\n");

    // A new local name, so its text can only come from the download. The CR LF ends of the wire
    // must become LF again, or the file would hold "one\r\ntwo\r\n".
    ftp.setftp_local_filename(local.file("back.txt"));
    ASSERT_TRUE(ftp.ftp_Download_quick(result)) << result.toStdString();
    EXPECT_TRUE(
        rec.shown.contains("Connected! Downloading File..  (Ascii Mode).. Please Wait. (75%)"));
    EXPECT_EQ(local.read("back.txt"), "one\ntwo\n");
}

TEST_F(FtpTest, DeleteRemovesTheRemoteFileAndFailsForAMissingOne) {
    server.root().write("old.txt", "x");
    ftp.setftp_remote_filename("/old.txt");
    StatusRecorder rec(ftp);
    QString result;
    EXPECT_TRUE(ftp.ftp_Delete_quick(result));
    EXPECT_FALSE(QFileInfo::exists(server.root().file("old.txt")));
    EXPECT_EQ(rec.shown.first(), "Creating Session.. (25%)");
    EXPECT_EQ(rec.shown.last(), "Deleted File, disconnecting. (100%)");

    // The first call removed the file, so the same name now stands for a missing one.
    EXPECT_FALSE(ftp.ftp_Delete_quick(result));
    EXPECT_EQ(result,
              "Failed Deleting file, check file permissions (both remote & local) and try again.");
    EXPECT_EQ(rec.shown.last(), "Failed (100%)");
}

TEST_F(FtpTest, ConnectFailuresReportTheConnectionTextAtTheirStep) {
    struct Case {
        const char* name;
        // Changes one setting of a control that would otherwise connect, so each case has a single
        // cause of failure.
        std::function<void(zFTP&)> spoil;
    };
    const Case cases[] = {
        {"wrong password", [](zFTP& f) { f.setftp_password("wrong"); }},
        {"unknown user", [](zFTP& f) { f.setftp_username("mallory"); }},
        {"refused port", [](zFTP& f) { f.setftp_remote_port(int16_t(zktest::closedPort())); }},
        {"bad address", [](zFTP& f) { f.setftp_remote_address("ftp://ftp."); }},
    };
    // The remote file exists, so a failed download can only come from the connection.
    server.root().write("f.txt", "x");
    for (const Case& c : cases) {
        // A new control for each case keeps one spoilt setting from reaching the next.
        zFTP f;
        f.setftp_remote_address("127.0.0.1");
        f.setftp_remote_port(int16_t(server.port()));
        f.setftp_username(FtpServer::kUser);
        f.setftp_password(FtpServer::kPassword);
        f.setftp_remote_filename("/f.txt");
        f.setftp_local_filename(local.file("f.txt"));
        c.spoil(f);
        StatusRecorder rec(f);
        QString result;
        EXPECT_FALSE(f.ftp_Download_quick(result)) << c.name;
        EXPECT_EQ(result, kConnectFailed) << c.name;
        // The same text ends at 50% for a download and at 100% for the upload below, so the two
        // paths are checked apart.
        EXPECT_EQ(rec.shown.last(), kConnectFailed + " (50%)") << c.name;
        // The local file does not exist at this point, yet the connection text is expected: a
        // failed connection is reported ahead of a missing local file.
        EXPECT_FALSE(f.ftp_Upload_quick(result)) << c.name;
        // The recorder still holds the statuses of the download, so only the last three belong to
        // this upload.
        EXPECT_EQ(rec.shown.mid(rec.shown.size() - 3),
                  QStringList({"Creating Session.. (25%)", "Creating FTP Session.. (50%)",
                               kConnectFailed + " (100%)"}))
            << c.name;
        EXPECT_FALSE(rec.shown.join('\n').contains(FtpServer::kPassword)) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(local.file("f.txt")));
}

TEST_F(FtpTest, LineBreaksNeverReachTheServerAsCommands) {
    server.root().write("keep.txt", "x");
    QString result;
    // An FTP command ends at a line break. Sent as it stands, this name would become two commands,
    // the second one deleting keep.txt.
    ftp.setftp_remote_filename("/nothing.txt\r\nDELE /keep.txt");
    EXPECT_FALSE(ftp.ftp_Delete_quick(result));
    ftp.setftp_local_filename(local.write("up.txt", "y"));
    EXPECT_FALSE(ftp.ftp_Upload_quick(result));
    // A C string ends at the zero character, so a name passed on that way would shrink to
    // "/keep.txt" and delete the wrong file.
    ftp.setftp_remote_filename(QString("/keep.txt") + QChar(0) + "x");
    EXPECT_FALSE(ftp.ftp_Delete_quick(result));
    // One value has CR LF and the other a lone LF, as a server may accept either as the end of a
    // command.
    for (const QString& bad : {QString("alice\r\nDELE /keep.txt"), QString("alice\nx")}) {
        zFTP f;
        f.setftp_remote_address("127.0.0.1");
        f.setftp_remote_port(int16_t(server.port()));
        f.setftp_username(bad);
        f.setftp_password(FtpServer::kPassword);
        f.setftp_remote_filename("/keep.txt");
        EXPECT_FALSE(f.ftp_Delete_quick(result));
        EXPECT_EQ(result, kConnectFailed);
        // The user name is put right before the password is spoilt, so each of the two is refused
        // on its own account.
        f.setftp_username(FtpServer::kUser);
        f.setftp_password(bad);
        EXPECT_FALSE(f.ftp_Delete_quick(result));
        EXPECT_EQ(result, kConnectFailed);
    }
    EXPECT_TRUE(QFileInfo::exists(server.root().file("keep.txt")));
    // Searched without the "<- " mark of a received command, so the text is found wherever it
    // stands in the log.
    EXPECT_FALSE(server.log().contains("DELE /keep.txt"));
}

TEST(FtpControl, NewControlStateAndLayout) {
    zFTP ftp;
    EXPECT_EQ(ftp.lblStatus().Text(), "Status: Idle.");
    EXPECT_EQ(ftp.ftp_remote_port(), 0);
    EXPECT_EQ(ftp.ftp_username(), "");
    EXPECT_FALSE(ftp.ftp_is_ascii_mode());
    EXPECT_EQ(ftp.CancelButton_Text(), "Cancel");
    EXPECT_EQ(ftp.CancelButton_Width(), 1185);
    EXPECT_TRUE(ftp.CancelButton_Enabled());

    ftp.setSize(6000, 3000);
    // The height asked for was 3000; only the width is taken over.
    EXPECT_EQ(ftp.Height(), 1410);
    // The label and the bar keep fixed margins and take the rest of the width: 6000 - 2 * 135 =
    // 5730 and 6000 - 2 * 405 = 5190.
    EXPECT_EQ(ftp.lblStatusGeometry(), QRect(135, 90, 5730, 435));
    EXPECT_EQ(ftp.pbTransferStatusGeometry(), QRect(405, 630, 5190, 285));
    // The button is centred, at (6000 - 1185) / 2 = 2407 in whole twips. Its top of 2070 lies
    // below the control's height of 1410.
    EXPECT_EQ(ftp.cmdCancelGeometry(), QRect((6000 - 1185) / 2, 2070, 1185, 465));
    EXPECT_EQ(ftp.pbTransferStatus().Width(), 5190);

    QWidget* w = ftp.widget();
    // One pixel is 15 twips here: 6000 / 15 = 400 and 1410 / 15 = 94.
    EXPECT_EQ(w->size(), QSize(400, 94));
    w->show();
    w->resize(300, 200);  // the host sizes the surface: the control follows in twips
    // 300 pixels give 4500 twips. The 200 pixels of height are not kept: the control goes back to
    // 1410 twips and sizes the surface to 94 pixels again.
    EXPECT_EQ(ftp.Width(), 4500);
    EXPECT_EQ(ftp.Height(), 1410);
    EXPECT_EQ(w->size(), QSize(300, 94));
    // At 4500 twips the bar is 4500 - 810 = 3690 wide, which is 246 pixels; its place, 405 and
    // 630, gives 27 and 42.
    EXPECT_EQ(ftp.pbTransferStatus().widget()->geometry(), QRect(27, 42, 246, 19));
}

class FtpStoredDesign : public ::testing::Test {
  protected:
    // Holds the key file, so the tests never touch the key of the user who runs them. It is
    // declared before the variable that names it and so is removed after that variable is
    // restored.
    zktest::TempDir config;
    // Restored when the test ends, also after a test points it elsewhere.
    const zktest::EnvScope configHome{{"XDG_CONFIG_HOME", config.path().toUtf8()}};
};

TEST_F(FtpStoredDesign, DefaultsAreLeftOutAndReadBack) {
    zFTP ftp;
    ftp.setftp_remote_port(21);
    ftp.setftp_remote_address("ftp://ftp.");
    ftp.setftp_username("anonymous");
    ftp.setftp_local_filename("c:\\");
    ftp.setftp_remote_filename("/public_html/");
    ftp.setCancelButton_Text("Cancel Transfer");
    ftp.setCancelButton_Width(1575);
    zelkit::PropertyBag bag;
    ftp.WriteProperties(bag);
    // Every value set above equals its default, and so do the ones left alone, so nothing is
    // written.
    EXPECT_TRUE(bag.names().isEmpty()) << bag.toJson().toStdString();

    zFTP loaded;
    // An empty bag gives the stored defaults, not the state of a new control: the port goes from 0
    // to 21 and the button text from "Cancel" to "Cancel Transfer".
    loaded.ReadProperties(zelkit::PropertyBag{});
    EXPECT_EQ(loaded.ftp_remote_port(), 21);
    EXPECT_EQ(loaded.ftp_remote_address(), "ftp://ftp.");
    EXPECT_EQ(loaded.ftp_username(), "anonymous");
    EXPECT_EQ(loaded.ftp_password(), "");
    EXPECT_EQ(loaded.ftp_local_filename(), "c:\\");
    EXPECT_EQ(loaded.ftp_remote_filename(), "/public_html/");
    EXPECT_EQ(loaded.BackColour(), 0x8000000Fu);
    EXPECT_EQ(loaded.FontColour(), 0x80000012u);
    EXPECT_EQ(loaded.CancelButton_Text(), "Cancel Transfer");
    EXPECT_EQ(loaded.CancelButton_Width(), 1575);

    zelkit::PropertyBag odd;
    // A name that is present but unreadable differs from an absent one: the control keeps 2121
    // instead of taking the default 21. "&HFF&" is hexadecimal for 255, and -1 is read as true.
    odd.write("ftp_remote_port", "not a number");
    odd.write("BackColour", "&HFF&");
    odd.write("ftp_is_ascii_mode", -1);
    zFTP skip;
    skip.setftp_remote_port(2121);
    skip.ReadProperties(odd);
    EXPECT_EQ(skip.ftp_remote_port(), 2121);  // unreadable: left as it was
    EXPECT_EQ(skip.BackColour(), 0xFFu);
    EXPECT_TRUE(skip.ftp_is_ascii_mode());
}

TEST_F(FtpStoredDesign, PasswordIsSealedWithAPrivateUserKey) {
    zFTP ftp;
    ftp.setftp_password("hunter2 secret");
    zelkit::PropertyBag bag;
    ftp.WriteProperties(bag);
    const QString stored = bag.read("ftp_password").toString();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(bag.toJson().contains("hunter2"));

    // The word struct is needed because the function stat hides the type of the same name.
    struct stat key {
    }, folder{};
    const QByteArray keyPath = QFile::encodeName(zelkit::storedSecretKeyPath());
    // Makes sure the key lies in the temporary folder before its modes are judged.
    ASSERT_TRUE(keyPath.startsWith(QFile::encodeName(config.path())));
    ASSERT_EQ(::stat(keyPath.constData(), &key), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(keyPath).absolutePath()).constData(), &folder), 0);
    // Only the owner may read or write the key, and only the owner may enter its folder.
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    zFTP loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.ftp_password(), "hunter2 secret");

    // Sealing twice gives different texts (a fresh nonce each time) under the same key.
    zelkit::PropertyBag again;
    ftp.WriteProperties(again);
    EXPECT_NE(again.read("ftp_password").toString(), stored);

    // A design written in the clear is still read.
    zelkit::PropertyBag plain;
    plain.write("ftp_password", "plain old");
    loaded.ReadProperties(plain);
    EXPECT_EQ(loaded.ftp_password(), "plain old");

    // Under another user's key the sealed value cannot be opened: the password stays as it was.
    zktest::TempDir other;
    // The variable is changed directly; the fixture's scope puts the earlier value back when the
    // test ends.
    qputenv("XDG_CONFIG_HOME", other.path().toUtf8());
    zFTP stranger;
    stranger.setftp_password("mine");
    stranger.ReadProperties(bag);
    EXPECT_EQ(stranger.ftp_password(), "mine");
    // The path is worked out from the changed variable, so this looks in the second folder, where
    // no key was ever made.
    EXPECT_FALSE(QFileInfo::exists(zelkit::storedSecretKeyPath())) << "reading makes no key";
}

// A download past its limits fails as libcurl's numbered error, keeps no file and no
// temporary file: a size announced beyond the limit before anything is fetched, an endless
// file as it arrives (the ASCII type announces no size), a trickle at the end of the window.
TEST(FtpLimits, DownloadsStopAtTheirSizeAndRateLimits) {
    FtpServer server(FtpServer::endlessFiles());
    ASSERT_TRUE(server.running()) << server.log().toStdString();
    // The files are empty on disk; what they deliver comes from the server's endless mode.
    for (const char* name : {"endless.bin", "endless-10g.bin", "trickle.bin"})
        server.root().write(name, "");
    struct Row {
        const char* remote;
        bool ascii;
        // No transfer is slower than 0 bytes a second, so rows with 0 can only fail by size.
        qint64 minRate;
        const char* error;
    } rows[] = {
        {.remote = "/endless-10g.bin",
         .ascii = false,
         .minRate = 0,
         .error =
             "63 - Maximum file size exceeded: the body is larger than the limit of 1048576 bytes"},
        {.remote = "/endless.bin",
         .ascii = false,
         .minRate = 0,
         .error =
             "63 - Maximum file size exceeded: the body is larger than the limit of 1048576 bytes"},
        {.remote = "/endless.bin",
         .ascii = true,
         .minRate = 0,
         .error =
             "63 - Maximum file size exceeded: the body is larger than the limit of 1048576 bytes"},
        {.remote = "/trickle.bin",
         .ascii = false,
         .minRate = 1000,
         .error = "28 - Operation too slow: less than 1000 bytes/sec transferred over 300 ms"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.remote) + (row.ascii ? " ascii" : " binary"));
        zelkit::platform::TransferLimits l = zktest::smallLimits();
        l.minBytesPerSecond = row.minRate;
        // In 300 ms the trickle brings about 12 bytes, where 1000 bytes a second would need 300.
        l.rateWindowMs = 300;  // real time: a trickle of 40 bytes a second is far below 1000
        // A named object keeps the limits in force to the end of the row; an unnamed one would end
        // at its semicolon.
        const zktest::LimitsScope limits(l);
        zktest::TempDir local;
        zFTP ftp;
        ftp.setftp_remote_address("127.0.0.1");
        ftp.setftp_remote_port(int16_t(server.port()));
        ftp.setftp_username(FtpServer::kUser);
        ftp.setftp_password(FtpServer::kPassword);
        ftp.setftp_is_ascii_mode(row.ascii);
        ftp.setftp_remote_filename(row.remote);
        ftp.setftp_local_filename(local.file("got.bin"));
        QString result;
        EXPECT_FALSE(ftp.ftp_Download_quick(result));
        EXPECT_EQ(result,
                  "Failed downloading file, check file permissions (both remote & local) and try "
                  "again.");
        // The result string is the same for every row, so only this text tells the size limit from
        // the rate limit.
        EXPECT_EQ(ftp.LastTransferError().toStdString(), row.error);
        EXPECT_TRUE(QDir(local.path()).isEmpty()) << "no file and no .part file";
    }
    // The announced size was refused before the file was asked for.
    EXPECT_TRUE(server.logged("<- SIZE /endless-10g.bin"));
    EXPECT_FALSE(server.log().contains("<- RETR /endless-10g.bin"));
}

// With TLS required the session refuses a server that cannot switch to it and one whose
// certificate is not trusted, before the user name or password is sent; with the certificate
// trusted it logs in over TLS.
TEST(FtpTls, RequiredTlsIsVerifiedAndRefusesPlainServers) {
    zktest::TempDir certs;
    // Only the path is made here. The server is started with it, and the login further down names
    // the same file as the certificate to trust.
    const QString cert = certs.file("server.pem");
    FtpServer tls(FtpServer::tlsOnly(cert));
    ASSERT_TRUE(tls.running()) << "the TLS server needs python3-openssl: "
                               << tls.log().toStdString();
    FtpServer plain;
    ASSERT_TRUE(plain.running()) << plain.log().toStdString();

    for (FtpServer* server : {&tls, &plain}) {
        zFTP ftp;
        ftp.setftp_remote_address("127.0.0.1");
        ftp.setftp_remote_port(int16_t(server->port()));
        ftp.setftp_username(FtpServer::kUser);
        ftp.setftp_password(FtpServer::kPassword);
        ftp.setftp_require_tls(true);
        ftp.setftp_remote_filename("/x");
        QString result;
        EXPECT_FALSE(ftp.ftp_Delete_quick(result));
        EXPECT_EQ(result, kConnectFailed);
        // 60: the self-signed certificate is not trusted; 64: the server has no TLS.
        EXPECT_TRUE(ftp.LastTransferError().startsWith(server == &tls ? "60 - " : "64 - "))
            << ftp.LastTransferError().toStdString();
        EXPECT_FALSE(server->log().contains("<- USER")) << server->log().toStdString();
    }

    // With the certificate trusted the login and commands go over TLS. (pyftpdlib drops a
    // protected data connection that libcurl opens before its transfer command, so the test
    // stays on the control connection.)
    tls.root().write("gone.txt", "x");
    // The session is used directly because the login can name a certificate file. The other values
    // match those the control had above, so trust in the certificate is what makes the difference.
    zelkit::platform::FtpLogin login;
    login.host = "127.0.0.1";
    login.port = tls.port();
    login.user = FtpServer::kUser;
    login.password = FtpServer::kPassword;
    login.requireTls = true;
    login.caFile = cert;
    zelkit::platform::FtpSession session;
    ASSERT_TRUE(session.connect(login)) << session.lastError().toStdString();
    EXPECT_TRUE(session.remove("/gone.txt")) << session.lastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(tls.root().file("gone.txt")));
    // PROT P asks for encrypted data connections as well, not just an encrypted control
    // connection.
    EXPECT_TRUE(tls.logged("<- PROT P"));
}

TEST_F(FtpStoredDesign, RequiredTlsIsStoredOnlyWhenOn) {
    zFTP ftp;
    zelkit::PropertyBag off;
    ftp.WriteProperties(off);
    EXPECT_FALSE(off.names().contains("ftp_require_tls"));
    ftp.setftp_require_tls(true);
    zelkit::PropertyBag on;
    ftp.WriteProperties(on);
    // A new control has the setting off, as the empty result above shows, so the true value can
    // only come from the bag.
    zFTP loaded;
    loaded.ReadProperties(on);
    EXPECT_TRUE(loaded.ftp_require_tls());
}

// A key file others can read, or a folder others can write to, is refused as ssh refuses an
// open private key: sealing raises the error with the reason, opening leaves the password
// and says why on standard error.
TEST_F(FtpStoredDesign, AnUnsafeKeyOrKeyFolderIsRefused) {
    zFTP ftp;
    ftp.setftp_password("hunter2");
    zelkit::PropertyBag bag;
    // This first write creates the key and its folder, and leaves in the bag the sealed password
    // that the reads below try to open.
    ftp.WriteProperties(bag);
    const QByteArray key = QFile::encodeName(zelkit::storedSecretKeyPath());
    const QByteArray folder =
        QFile::encodeName(QFileInfo(zelkit::storedSecretKeyPath()).absolutePath());
    struct Row {
        // A reference, so the two paths must outlive the table; the loop also uses it to tell the
        // key from the folder.
        const QByteArray& path;
        mode_t mode;
        const char* reason;
    } rows[] = {
        {key, 0644, "chmod 600"},
        {key, 0620, "chmod 600"},
        {folder, 0777, "chmod 700"},
        {folder, 0720, "chmod 700"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason + std::to_string(row.mode));
        ASSERT_EQ(::chmod(row.path.constData(), row.mode), 0);
        try {
            // The failed write must leave the earlier sealed value in the bag. The last read of
            // the test needs it, and without it the reads in this loop would prove nothing.
            ftp.WriteProperties(bag);
            ADD_FAILURE() << "sealed with an unsafe key";
        } catch (const zelkit::Error& e) {
            EXPECT_TRUE(QString(e.what()).contains(row.reason)) << e.what();
        }
        zFTP loaded;
        loaded.setftp_password("unchanged");
        // Capturing starts after the failed write, so the reason found can only come from the
        // read.
        testing::internal::CaptureStderr();
        loaded.ReadProperties(bag);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.ftp_password(), "unchanged");
        EXPECT_NE(said.find(row.reason), std::string::npos) << said;
        // The right mode is put back so that the next row has one thing wrong, and so that the
        // last read finds both in order.
        ASSERT_EQ(::chmod(row.path.constData(), row.path == key ? 0600 : 0700), 0);
    }
    zFTP safe;
    safe.ReadProperties(bag);
    EXPECT_EQ(safe.ftp_password(), "hunter2");
}

}  // namespace
