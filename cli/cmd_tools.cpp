// The zTools commands: get, download, list, text and mac.
#include <sys/stat.h>

#include <QTemporaryDir>
#include <ostream>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/tools/ztools.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

namespace {

const char* kGetUsage =
    "usage: zelkit get URL\n"
    "Fetches the page (up to three attempts) and prints it. Exits 1 when every attempt failed.\n";

const char* kDownloadUsage =
    "usage: zelkit download URL FILE|-\n"
    "Downloads the address into FILE. FILE is replaced only by a complete download;\n"
    "exits 1 when it was not. FILE - writes the download to standard output once it is\n"
    "complete.\n";

const char* kListUsage =
    "usage: zelkit list dedupe|shuffle FILE|- [--lines] [--json]\n"
    "Loads the list file (- reads standard input) and prints its items one a line:\n"
    "  dedupe   without later repeats (case and surrounding blanks ignored), order kept\n"
    "  shuffle  in a random order (at most 32767 items)\n"
    "A list file holds one item a line with each comma of an item written as \"##\": a\n"
    "comma in the file separates items, so a hand-written \"Smith, John\" is two items.\n"
    "  --lines  reads plain lines instead: each non-empty line is one item, commas and\n"
    "           \"##\" are data\n"
    "  --json   prints one JSON object an item: {\"item\"}\n";

const char* kTextUsage =
    "usage: zelkit text words|capitalize|domains [--ext EXT] [--json]  < TEXT\n"
    "Reads standard input:\n"
    "  words       prints the number of words (--json: {\"words\"})\n"
    "  capitalize  prints the text with each word's first letter upper-case, the rest lower\n"
    "              (--json: {\"text\"})\n"
    "  domains     prints each line without spaces, lower-cased, followed by EXT (required)\n"
    "              (--json: one {\"item\"} a domain)\n";

const char* kMacUsage =
    "usage: zelkit mac [--json]\n"
    "Prints the hardware address of the first network adapter (00-00-00-00-00-00 when none;\n"
    "--json: {\"address\"}).\n";

// The file's identity (device and inode), or 0 when it does not exist: a download that
// replaced the file gives it a new one.
std::pair<dev_t, ino_t> fileIdentity(const QString& path) {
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

void printText(Io& io, QString text) {
    text.replace("\r\n", "\n");
    io.out << text.toStdString();
}

int cmdGet(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    zTools tools;
    const QString page = tools.GetHTML(a.positional()[0]);
    if (page.isEmpty()) {
        printError(io, "no page: all three attempts failed");
        return 1;
    }
    io.out << page.toStdString();
    return 0;
}

int cmdDownload(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    // "-": the download goes to a temporary file, then to standard output once complete.
    const bool toOutput = a.positional()[1] == QLatin1String("-");
    QTemporaryDir scratch;
    if (toOutput && !scratch.isValid()) throw UsageError("cannot make a temporary folder");
    const QString file = toOutput ? scratch.filePath("download") : a.positional()[1];
    const auto before = fileIdentity(file);
    zTools tools;
    tools.DownloadPage(a.positional()[0], file);
    const auto after = fileIdentity(file);
    if (after.second == 0 || after == before) {
        printError(io, "download failed: " + a.positional()[1] + " was not written");
        return 1;
    }
    if (toOutput && !copyFileToOutput(file, io)) throw UsageError("cannot read the download");
    return 0;
}

int cmdList(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    const QString op = a.positional()[0];
    if (op != "dedupe" && op != "shuffle") throw UsageError("unknown list operation " + op);
    ListModel list;
    if (a.has("--lines")) {
        for (const QString& item : readPlainLines(a.positional()[1], io)) list.AddItem(item);
    } else {
        const InputFile input(a.positional()[1], io);
        LoadListFromFile(platform::normalizePath(input.path()), list);
    }
    zTools tools;
    if (op == "dedupe") {
        tools.RemoveDuplicates(list);
    } else {
        tools.RandomizeList(list);
    }
    if (a.has(opt::json.name)) {
        printJsonItems(io, list.items());
    } else {
        for (const QString& item : list.items()) printLine(io, item);
    }
    return 0;
}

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
        if (!a.has("--ext")) throw UsageError("domains needs --ext EXT");
        QVariant who = readLines(io);
        QVariant ext = a.value("--ext");
        const QString domains = tools.WordsToDomains(who, ext);
        if (json) {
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

const bool registered = addCommands({
    {
        .name = "get",
        .summary = "fetch a page with retries and print it",
        .usage = kGetUsage,
        .run = cmdGet,
    },
    {
        .name = "download",
        .summary = "download an address to a file",
        .usage = kDownloadUsage,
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
