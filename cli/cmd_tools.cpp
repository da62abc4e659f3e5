// The zTools commands: get, download, list, text and mac.
#include <sys/stat.h>

#include <QFileInfo>
#include <optional>
#include <ostream>
#include <stdexcept>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/tools/first_keys_p.h>
#include <zelkit/tools/ztools.h>
#include "commands.h"
#include "json_lines.h"
#include "line_writer.h"
#include "pause_scale.h"
#include "progress.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {

// A QString built at run time, unlike the plain literals below. It has to stand above registered,
// which copies it into a Command: within one source file such initialisers run from top to bottom.
const QString kGetUsage =
    QStringLiteral(
        "usage: zelkit get URL [--pause-scale F]\n"
        "Fetches the page (up to three attempts, with short pauses around each) and\n"
        "prints it. --pause-scale multiplies those pauses by F, %1.\n"
        "An address that does not parse exits 2 at once.\n")
        .arg(QLatin1String(opt::kPauseScaleRange)) +
    kHttpFailureRule;

const QString kDownloadUsage =
    QString(
        "usage: zelkit download URL FILE|- [--continue] [-q|--quiet] [--progress]\n"
        "Downloads the address into FILE. FILE is replaced only by a complete download, and an\n"
        "interrupted one (Ctrl-C, SIGTERM) leaves no temporary file behind. FILE - writes the\n"
        "download to standard output once it is complete.\n"
        "--continue  when FILE holds the start of the download, asks for the rest only: a server\n"
        "            that sends it (206) has it appended to FILE; one that sends the whole file\n"
        "            (200) has FILE replaced. A server with nothing past FILE's end (416) leaves\n"
        "            it as it is and exits 0, unless the server's file has another size\n"
        "            (Content-Range: bytes */TOTAL): that exits 1, FILE kept as it is.\n"
        "On a terminal the bytes done, the total when known, the rate and the time left are\n"
        "shown on stderr; -q/--quiet hides them, --progress shows them anywhere.\n") +
    kHttpFailureRule;

const char* kListUsage =
    "usage: zelkit list dedupe|shuffle FILE|- [--lines] [--json]\n"
    "Loads the list file (- reads standard input) and prints its items one a line:\n"
    "  dedupe   without later repeats (case and surrounding blanks ignored), order kept\n"
    "  shuffle  in a random order (at most 32767 items)\n"
    "A list file holds one item a line with each comma of an item written as \"##\": a\n"
    "comma in the file separates items, so a hand-written \"Smith, John\" is two items.\n"
    "  --lines  reads plain lines instead: each non-empty line is one item, commas and\n"
    "           \"##\" are data\n"
    "  --json   prints one JSON object an item: {\"item\"}\n"
    "Exits 0 when done, 1 when the output cannot be written, 2 for a wrong command line or a\n"
    "FILE that cannot be read.\n";

const char* kTextUsage =
    "usage: zelkit text words|capitalize|domains [--ext EXT] [--json]  < TEXT\n"
    "Reads standard input:\n"
    "  words       prints the number of words (--json: {\"words\"})\n"
    "  capitalize  prints the text with each word's first letter upper-case, the rest lower\n"
    "              (--json: {\"text\"})\n"
    "  domains     prints each line without spaces, lower-cased, followed by EXT (required)\n"
    "              (--json: one {\"item\"} a domain)\n"
    "Exits 0 when done, 1 when the output cannot be written, 2 for a wrong command line.\n";

const char* kMacUsage =
    "usage: zelkit mac [--json]\n"
    "Prints the hardware address of the first network adapter (00-00-00-00-00-00 when none;\n"
    "--json: {\"address\"}).\n"
    "Exits 0 when done, 1 when the output cannot be written, 2 for a wrong command line.\n";

// The file's identity (device and inode), or 0 when it does not exist: a download that
// replaced the file gives it a new one.
std::pair<dev_t, ino_t> fileIdentity(const QString& path) {
    // Any failure of stat gives {0, 0}, not just a missing file. Callers take inode 0 as "no file
    // there".
    struct stat st {};
    if (::stat(platform::normalizePath(path).toLocal8Bit().constData(), &st) != 0) return {0, 0};
    return {st.st_dev, st.st_ino};
}

// Standard input with every line ended by CR LF, as the text operations expect.
QString readLines(Io& io) {
    QString text = readInput("-", io);
    text.replace("\r\n", "\n");
    text.replace('\n', "\r\n");
    return text;
}

// Adds no line end, unlike printLine: the text keeps the ending it came with. The parameter is a
// copy, so the caller's string keeps its CR LF.
void printText(Io& io, QString text) {
    text.replace("\r\n", "\n");
    io.out << text.toStdString();
}

// Fails at once, without a request, for an address the transfer would refuse anyway.
int refuseAddress(const QString& url, Io& io) {
    // Code 0 means that the address is acceptable. Otherwise the returned 2 is the exit code,
    // which the caller passes on unchanged.
    const auto [code, message] = platform::addressProblem(url);
    if (code == 0) return 0;
    printError(io, QStringLiteral("zelkit: %1: curl error %2: %3").arg(url).arg(code).arg(message));
    return 2;
}

int cmdGet(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    const QString url = a.positional()[0];
    requireAddress(url);
    if (const int refused = refuseAddress(url, io)) return refused;
    const PauseScaleScope scale(a);
    const TransferReport report;
    zTools tools;
    const QString page = tools.GetHTML(url);
    if (const int failed = reportHttpFailure(report, io)) return failed;
    io.out << page.toStdString();
    return 0;
}

// The rest of a download FILE holds the start of, asked for with a range request.
platform::HttpResponse resumeDownload(const QString& url, const QString& file, qint64 have) {
    platform::HttpRequest rq;
    rq.url = url;
    // zTools.DownloadPage's headers.
    rq.headers = {{"User-Agent", "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)"},
                  {"Cache-Control", "no-cache"},
                  {"Pragma", "no-cache"}};
    rq.outputPath = platform::normalizePath(file);
    // The number of bytes already held is also the offset of the first one missing: with 1000
    // bytes in the file, bytes 0 to 999 are there and the request starts at 1000.
    rq.resumeFrom = have;
    // 15 seconds to connect and 60 seconds for a stalled transfer.
    rq.connectTimeoutMs = 15'000;
    rq.stallTimeoutMs = 60'000;
    return platform::httpRequest(rq);
}

// The total of a "Content-Range: bytes */TOTAL" header (or "bytes A-B/TOTAL"); -1 when the
// answer has none or the total is unknown ("*").
qint64 rangeTotal(const platform::HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name.compare("Content-Range", Qt::CaseInsensitive) != 0) continue;
        const QByteArray v = value.trimmed();
        if (!v.toLower().startsWith("bytes ")) return -1;
        bool ok = false;
        const qint64 total = v.mid(v.lastIndexOf('/') + 1).trimmed().toLongLong(&ok);
        return ok && total >= 0 && v.contains('/') ? total : -1;
    }
    return -1;
}

int cmdDownload(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    const QString& url = a.positional()[0];
    requireAddress(url);
    // "-": the download goes to a temporary file, then to standard output once complete.
    const bool toOutput = a.positional()[1] == QLatin1String("-");
    // A file that cannot be written is said before the host is asked.
    if (!toOutput) requireWritableFolder(a.positional()[1]);
    if (toOutput && a.has("--continue"))
        throw UsageError("--continue needs a file to continue, not standard output");
    ScratchFolder scratch;
    const QString file = toOutput ? scratch.filePath("download") : a.positional()[1];
    ProgressLine line(io.err, progressShown(a, io));
    const TransferReport report(&line);
    const QFileInfo partial(platform::normalizePath(file));
    if (a.has("--continue") && partial.isFile() && !partial.isSymLink() && partial.size() > 0) {
        const platform::HttpResponse r = resumeDownload(url, file, partial.size());
        line.end();
        if (r.ok() && r.status == 416) {
            // "Content-Range: bytes */TOTAL" tells the size of the server's file: a FILE of
            // another size is not that file whole, whatever the refused range says.
            const qint64 total = rangeTotal(r.headers);
            if (total >= 0 && total != partial.size()) {
                printError(io, QStringLiteral("zelkit: %1: the server's file holds %2 bytes, %3 "
                                              "holds %4: it cannot be continued")
                                   .arg(report.last()->url)
                                   .arg(total)
                                   .arg(file)
                                   .arg(partial.size()));
                return 1;
            }
            printError(io, QStringLiteral("zelkit: %1: nothing past the %2 bytes of %3 to fetch")
                               .arg(report.last()->url)
                               .arg(partial.size())
                               .arg(file));
            return 0;
        }
        if (const int failed = reportHttpFailure(report, io)) return failed;
        return r.fileWritten ? 0 : 1;
    }
    const auto before = fileIdentity(file);
    zTools tools;
    tools.DownloadPage(url, file);
    line.end();
    // curl's 23: the bytes came but could not be written.
    if (report.last() && report.last()->curlCode == 23 && !toOutput)
        throw std::runtime_error(
            (a.positional()[1] + ": cannot be written (" + report.last()->curlError + ")")
                .toStdString());
    if (const int failed = reportHttpFailure(report, io)) return failed;
    const auto after = fileIdentity(file);
    if (after.second == 0 || after == before) {
        printError(io, "zelkit download: " + a.positional()[1] + " was not written");
        return 1;
    }
    if (toOutput && !copyFileToOutput(file, io)) throw UsageError("cannot read the download");
    return 0;
}

int cmdList(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    const QString op = a.positional()[0];
    if (op != "dedupe" && op != "shuffle") throw UsageError("unknown list operation " + op);
    const bool lines = a.has("--lines"), json = a.has(opt::json.name);
    // Plain lines are read from the argument (or standard input) as they are; a list file
    // from standard input is read through a temporary copy.
    std::optional<InputFile> input;
    if (!lines) input.emplace(a.positional()[1], io);
    const QString path = input ? platform::normalizePath(input->path()) : QString();
    if (op == "dedupe" && !lines && !json) {
        // What loading the list and RemoveDuplicates print, without a string per item: the
        // items stay in the file's text and the first of each key is printed as it comes.
        QString text;
        readListFileText(path, text);
        // Room for half as many keys as there are lines (a list of fields on few lines grows).
        FirstKeys keys(text, size_t(text.count(u'\n')) + 1);
        LineWriter out(io);
        QStringView batch[FirstKeys::kBatch];
        int pending = 0;
        auto addBatch = [&] {
            bool fresh[FirstKeys::kBatch];
            keys.add(batch, pending, fresh);
            for (int k = 0; k < pending; ++k)
                if (fresh[k]) out.line(batch[k]);
            pending = 0;
        };
        const QStringView whole(text);
        forEachListItem(text, [&](QStringView item) {
            // An item outside the text lasts only for this call: it goes alone.
            if (item.utf16() < whole.utf16() || item.utf16() >= whole.utf16() + whole.size()) {
                addBatch();
                if (keys.add(item)) out.line(item);
                return;
            }
            batch[pending++] = item;
            if (pending == FirstKeys::kBatch) addBatch();
        });
        addBatch();
        return 0;
    }
    ListModel list;
    if (lines) {
        for (const QString& item : readPlainLines(a.positional()[1], io)) list.AddItem(item);
    } else {
        LoadListFromFile(path, list);
    }
    zTools tools;
    if (op == "dedupe") {
        tools.RemoveDuplicates(list);
    } else {
        tools.RandomizeList(list);
    }
    if (json) {
        printJsonItems(io, list.items());
    } else {
        for (const QString& item : list.items()) printLine(io, item);
    }
    return 0;
}

// Each operation reads standard input itself, once its own arguments are accepted. The text
// reaches zTools with CR LF line ends; plain output turns them back into LF, while JSON keeps them
// as they are.
int cmdText(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    const QString op = a.positional()[0];
    zTools tools;
    const bool json = a.has(opt::json.name);
    if (op == "words") {
        QString text = readLines(io);
        const auto words = tools.CountWords(text);
        if (json) {
            printJsonLine(io, {{"words", qint64(words)}});
        } else {
            io.out << words << '\n';
        }
    } else if (op == "capitalize") {
        const QString text = tools.FirstCharWordCapital(readLines(io)).toString();
        if (json) {
            printJsonLine(io, {{"text", text}});
        } else {
            printText(io, text);
        }
    } else if (op == "domains") {
        // Checked before the input is read, so a missing option fails at once instead of after the
        // end of standard input.
        if (!a.has("--ext")) throw UsageError("domains needs --ext EXT");
        QVariant who = readLines(io);
        QVariant ext = a.value("--ext");
        const QString domains = tools.WordsToDomains(who, ext);
        if (json) {
            // Empty parts are dropped, so a final line break makes no record: "a.com\r\nb.com\r\n"
            // gives two. Plain output keeps empty lines.
            printJsonItems(io, domains.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        } else {
            printText(io, domains);
        }
    } else {
        throw UsageError("unknown text operation " + op);
    }
    return 0;
}

int cmdMac(const Args& a, Io& io) {
    a.expectPositional(0, 0);
    zTools tools;
    if (a.has(opt::json.name)) {
        printJsonLine(io, {{"address", tools.GetMACAddress()}});
    } else {
        printLine(io, tools.GetMACAddress());
    }
    return 0;
}

// An option with a second string, such as EXT, takes a value; one without it, such as --continue,
// is a plain switch.
const bool registered = addCommands({
    {
        .name = "get",
        .summary = "fetch a page with retries and print it",
        .usage = kGetUsage,
        .options = {opt::pauseScale},
        .run = cmdGet,
    },
    {
        .name = "download",
        .summary = "download an address to a file",
        .usage = kDownloadUsage,
        .options = {opt::quiet, opt::progress, {"--continue"}},
        .run = cmdDownload,
    },
    {
        .name = "list",
        .summary = "remove repeats from a list file or shuffle it",
        .usage = kListUsage,
        .options = {opt::json, {"--lines"}},
        .run = cmdList,
    },
    {
        .name = "text",
        .summary = "count words, capitalise words or turn lines into domains",
        .usage = kTextUsage,
        // The ending of the domains, not the shared --ext of a project's index file.
        .options = {opt::json, {"--ext", "EXT"}},
        .run = cmdText,
    },
    {
        .name = "mac",
        .summary = "print the network adapter's hardware address",
        .usage = kMacUsage,
        .options = {opt::json},
        .run = cmdMac,
    },
});
}  // namespace

}  // namespace zelkit::cli
