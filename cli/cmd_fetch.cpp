#include <QFile>
#include <QIODevice>
#include <ostream>
#include <stdexcept>

#include <zelkit/net/zhttp.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/staged_file_p.h>
#include "commands.h"
#include "io.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {
const QString kFetchUsage =
    QString(
        "usage: zelkit fetch URL [--proxy HOST:PORT] [--user-agent UA] [--accept A]\n"
        "                    [--language L] [--charset C] [--content-opt X] [--out FILE]\n"
        "Fetches the page with one GET and prints it (or writes it to FILE; --out - is standard\n"
        "output). Header values that are not given take the fetcher's defaults; --proxy is used\n"
        "for http:// addresses. No page came when the answer took too long (curl error 28) or\n"
        "was larger than 256 MiB once decoded (curl error 63).\n") +
    kHttpFailureRule;

// A command's output stream as a device, for a caller that runs the command in process:
// sequential, so the page reaches it in one piece once complete.
class StreamDevice : public QIODevice {
  public:
    explicit StreamDevice(std::ostream& out) : out_(out) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        out_.write(data, std::streamsize(size));
        return out_ ? size : -1;
    }

  private:
    std::ostream& out_;
};

// A descriptor as an unbuffered device, left open when done.
bool openDescriptor(QFile& device, int fd) {
    return device.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
}

int cmdFetch(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    requireAddress(a.positional()[0]);
    const bool toFile = a.has("--out") && a.value("--out") != QLatin1String("-");
    if (toFile) requireWritableFolder(a.value("--out"));
    if (a.has("--proxy") && a.value("--proxy").isEmpty()) throw UsageError("--proxy is empty");

    const TransferReport report;
    zHTTP http;
    http.InitProperties();
    http.setUseProxy(a.has("--proxy"));
    // The page's text goes to its target as it arrives; a status of 400 or more writes nothing.
    auto fetchTo = [&](QIODevice& device) {
        return http.WriteHTML(device, a.positional()[0], a.value("--proxy"),
                              a.value("--user-agent"), a.value("--accept"), a.value("--language"),
                              a.value("--charset"), a.value("--content-opt"), true);
    };
    // A target that could not be written is said before the transfer's failure it caused.
    auto lost = [](const QString& name, const QFile& device) {
        return std::runtime_error((name + ": " + device.errorString()).toStdString());
    };

    if (toFile) {
        platform::StagedFile file(platform::normalizePath(a.value("--out")));
        QFile device;
        if (!file.open() || !openDescriptor(device, file.descriptor()))
            throw std::runtime_error(writeFailure(a.value("--out"), file.error()).toStdString());
        const bool written = fetchTo(device);
        const bool deviceFailed = device.error() != QFileDevice::NoError;
        device.close();
        if (!written) {
            file.discard();
            if (deviceFailed) throw lost(a.value("--out"), device);
            if (const int failed = reportHttpFailure(report, io)) return failed;
            throw std::runtime_error(http.RetrievedHTML().toString().toStdString());
        }
        if (!file.commit())
            throw std::runtime_error(writeFailure(a.value("--out"), file.error()).toStdString());
        return 0;
    }

    // Standard output: the process's own descriptor when the command runs as the tool.
    bool written = false;
    if (auto* own = dynamic_cast<DescriptorOutput*>(&io.out); own && own->flush()) {
        QFile device;
        if (!openDescriptor(device, own->descriptor()))
            throw lost(QStringLiteral("standard output"), device);
        written = fetchTo(device);
        if (!written && device.error() != QFileDevice::NoError)
            throw lost(QStringLiteral("standard output"), device);
    } else {
        StreamDevice device(io.out);
        written = fetchTo(device);
        if (!written && !io.out) return 1;  // the stream's failure is the tool's to say
    }
    if (written) return 0;
    if (const int failed = reportHttpFailure(report, io)) return failed;
    throw std::runtime_error(http.RetrievedHTML().toString().toStdString());
}

// Must stay below kFetchUsage: that is a QString built at start-up, and globals of one source file
// are initialised in the order they are defined.
const bool registered = addCommands({{
    .name = "fetch",
    .summary = "fetch a page over HTTP (zHTTP)",
    .usage = kFetchUsage,
    .options = {opt::out,
                {"--proxy", "HOST:PORT"},
                {"--user-agent", "UA"},
                {"--accept", "A"},
                {"--language", "L"},
                {"--charset", "C"},
                {"--content-opt", "X"}},
    .run = cmdFetch,
}});
}  // namespace

}  // namespace zelkit::cli
