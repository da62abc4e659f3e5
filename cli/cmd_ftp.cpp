#include <sys/stat.h>

#include <QFile>
#include <optional>
#include <ostream>

#include <zelkit/frame/text_model.h>
#include <zelkit/net/zftp.h>
#include <zelkit/platform/paths_p.h>
#include "commands.h"
#include "progress.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {
const char* kFtpUsage =
    "usage: zelkit ftp get|put|delete --host H [--port N] [--user U] [--ascii] [--ftps]\n"
    "                  --remote PATH [--local FILE] [--password-file FILE] [--no-temp-name]\n"
    "                  [-q] [--progress]\n"
    "Downloads, uploads or deletes one file. The password is read from the file given\n"
    "by --password-file (which must be readable by its owner only), else from the\n"
    "environment variable ZELKIT_FTP_PASSWORD; it is never taken from the command line.\n"
    "--ftps requires TLS (explicit FTPS) before logging in, with the server's certificate\n"
    "verified; without it the password crosses the network in the clear.\n"
    "Each status is printed on stderr as it is shown, the result text on stdout; exits 1\n"
    "with the cause on stderr when the operation failed (\"zelkit: HOST: curl error N:\n"
    "MESSAGE\"). --local - uploads standard input, or downloads to standard output (the\n"
    "result text then goes to stderr). On a terminal, get and put also show the bytes done,\n"
    "the total when known, the rate and the time left on stderr; -q/--quiet hides them,\n"
    "--progress shows them anywhere.\n"
    "put stores the file under a temporary name beside PATH (PATH.XXXXXX.part) and renames it\n"
    "to PATH once it is whole, so an upload cut short never leaves half a file under PATH (the\n"
    "temporary stays behind); --no-temp-name stores it under PATH at once, for servers that\n"
    "refuse renames (a put there fails, saying so, and leaves nothing behind).\n"
    "Exits 0 when done, 1 when the operation failed or its output could not be written, 2\n"
    "for a wrong command line or a --local or --password-file that cannot be read.\n";

// The first line of the password file (a trailing line end is not part of the password).
QString readPasswordFile(const QString& path) {
    requireReadable(path);
    // As ssh with a private key: a secret that others can read is refused, not used.
    struct stat st {};
    // Any permission bit for group or others refuses the file: mode 640 leaves 040 after the mask,
    // while 600 leaves 0. The test stands before the read, so a refused password is not loaded.
    if (::stat(QFile::encodeName(platform::normalizePath(path)).constData(), &st) == 0 &&
        (st.st_mode & 077) != 0) {
        // The mode is written as three octal digits padded with zeros, in the form chmod takes,
        // and the one path argument fills both %1 marks.
        throw UsageError(QStringLiteral("refusing the password file %1: it is open to its group "
                                        "or others (mode %2); make it readable by its owner "
                                        "only: chmod 600 %1")
                             .arg(path)
                             .arg(st.st_mode & 0777, 3, 8, QChar('0')));
    }
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) throw UsageError("cannot read " + path);
    // The order matters for a file ending in \r\n: \n has to go before \r is the last byte. Spaces
    // are kept as part of the password.
    if (bytes.endsWith('\n')) bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
    return QString::fromUtf8(bytes);
}

int cmdFtp(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    const QString op = a.positional()[0];
    if (op != "get" && op != "put" && op != "delete")
        throw UsageError("unknown sub-command " + op + " (get, put or delete)");
    if (a.value("--host").isEmpty()) throw UsageError("--host is required");
    if (a.value("--remote").isEmpty()) throw UsageError("--remote is required");
    if (op != "delete" && a.value("--local").isEmpty())
        throw UsageError("--local is required for " + op);
    const int port = a.intValue("--port", 21);
    if (port < 0 || port > 65535) throw UsageError("--port must lie between 0 and 65535");
    // "-": standard input is uploaded from a temporary copy; a download to standard output is
    // received into a temporary file and printed once complete.
    const bool toOutput = op == "get" && a.value("--local") == QLatin1String("-");
    std::optional<InputFile> upload;
    if (op == "put") upload.emplace(a.value("--local"), io);
    if (op == "get" && !toOutput) requireWritableFolder(a.value("--local"));
    ScratchFolder scratch;
    const QString local = toOutput ? scratch.filePath(QStringLiteral("download"))
                          : upload ? upload->path()
                                   : a.value("--local");

    const QString password = a.has("--password-file") ? readPasswordFile(a.value("--password-file"))
                                                      : qEnvironmentVariable("ZELKIT_FTP_PASSWORD");

    zFTP ftp;
    ftp.setftp_remote_address(a.value("--host"));
    ftp.setftp_remote_port(int16_t(uint16_t(port)));  // the control reads it back unsigned
    ftp.setftp_username(a.value("--user", "anonymous"));
    ftp.setftp_password(password);
    ftp.setftp_is_ascii_mode(a.has("--ascii"));
    ftp.setftp_require_tls(a.has("--ftps"));
    ftp.setftp_remote_filename(a.value("--remote"));
    ftp.setftp_local_filename(local);
    ftp.setUploadUnderTemporaryName(!a.has("--no-temp-name"));
    ProgressLine line(io.err, progressShown(a, io));
    const TransferReport report(&line);
    ftp.lblStatus().Change.connect([&] {
        line.end();
        printError(io, "zelkit ftp: " + ftp.lblStatus().Text());
        io.err.flush();
    });

    QString result;
    bool ok = false;
    if (op == "get") {
        ok = ftp.ftp_Download_quick(result);
    } else if (op == "put") {
        ok = ftp.ftp_Upload_quick(result);
    } else {
        ok = ftp.ftp_Delete_quick(result);
    }
    line.end();
    if (toOutput) {
        printError(io, "zelkit ftp: " + result);
        if (ok && !copyFileToOutput(local, io)) throw UsageError("cannot read the download");
    } else {
        printLine(io, result);
    }
    if (!ok && report.lastFailed()) printError(io, networkFailure(*report.last()));
    return ok ? 0 : 1;
}

const bool registered = addCommands({{
    .name = "ftp",
    .summary = "upload, download or delete a file over FTP (zFTP)",
    .usage = kFtpUsage,
    .options = {{"--host", "H"},
                {"--port", "N"},
                {"--user", "U"},
                {"--remote", "PATH"},
                {"--local", "FILE"},
                {"--password-file", "FILE"},
                {"--ascii"},
                {"--ftps"},
                {"--no-temp-name"},
                opt::quiet,
                opt::progress,
                {.name = "--password",
                 .refusal = "the password is never taken from the command line: use "
                            "--password-file FILE or the environment variable "
                            "ZELKIT_FTP_PASSWORD"}},
    .run = cmdFtp,
}});
}  // namespace

}  // namespace zelkit::cli
