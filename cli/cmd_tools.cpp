// The zTools commands: get, download, list, text and mac.
#include <sys/stat.h>

#include <ostream>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/tools/first_keys_p.h>
#include <zelkit/tools/ztools.h>
#include "commands.h"
#include "line_writer.h"

namespace zelkit::cli {

namespace {

const char* kGetUsage =
    "usage: zelkit get URL\n"
    "Fetches the page (up to three attempts) and prints it. Exits 1 when every attempt failed.\n";

const char* kDownloadUsage =
    "usage: zelkit download URL FILE\n"
    "Downloads the address into FILE. FILE is replaced only by a complete download;\n"
    "exits 1 when it was not.\n";

const char* kListUsage =
    "usage: zelkit list dedupe|shuffle FILE\n"
    "Loads the list file and prints its items one a line:\n"
    "  dedupe   without later repeats (case and surrounding blanks ignored), order kept\n"
    "  shuffle  in a random order (at most 32767 items)\n";

const char* kTextUsage =
    "usage: zelkit text words|capitalize|domains [--ext EXT]  < TEXT\n"
    "Reads standard input:\n"
    "  words       prints the number of words\n"
    "  capitalize  prints the text with each word's first letter upper-case, the rest lower\n"
    "  domains     prints each line without spaces, lower-cased, followed by EXT (required)\n";

const char* kMacUsage =
    "usage: zelkit mac\n"
    "Prints the hardware address of the first network adapter (00-00-00-00-00-00 when none).\n";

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
    const QString& file = a.positional()[1];
    const auto before = fileIdentity(file);
    zTools tools;
    tools.DownloadPage(a.positional()[0], file);
    const auto after = fileIdentity(file);
    if (after.second == 0 || after == before) {
        printError(io, "download failed: " + file + " was not written");
        return 1;
    }
    return 0;
}

int cmdList(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    const QString op = a.positional()[0];
    if (op != "dedupe" && op != "shuffle") throw UsageError("unknown list operation " + op);
    requireReadable(a.positional()[1]);
    const QString path = platform::normalizePath(a.positional()[1]);
    if (op == "dedupe") {
        // What loading the list and RemoveDuplicates print, without a string per item: the
        // items stay in the file's text and the first of each key is printed as it comes.
        QString text;
        readListFileText(path, text);
        FirstKeys keys(text);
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
    LoadListFromFile(path, list);
    zTools tools;
    tools.RandomizeList(list);
    for (const QString& item : list.items()) printLine(io, item);
    return 0;
}

int cmdText(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    const QString op = a.positional()[0];
    zTools tools;
    if (op == "words") {
        QString text = readLines(io);
        io.out << tools.CountWords(text) << '\n';
    } else if (op == "capitalize") {
        printText(io, tools.FirstCharWordCapital(readLines(io)).toString());
    } else if (op == "domains") {
        if (!a.has("--ext")) throw UsageError("domains needs --ext EXT");
        QVariant who = readLines(io);
        QVariant ext = a.value("--ext");
        printText(io, tools.WordsToDomains(who, ext));
    } else {
        throw UsageError("unknown text operation " + op);
    }
    return 0;
}

int cmdMac(const Args& a, Io& io) {
    a.expectPositional(0, 0);
    zTools tools;
    printLine(io, tools.GetMACAddress());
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
        .run = cmdList,
    },
    {
        .name = "text",
        .summary = "count words, capitalise words or turn lines into domains",
        .usage = kTextUsage,
        // The ending of the domains, not the shared --ext of a project's index file.
        .options = {{"--ext", "EXT"}},
        .run = cmdText,
    },
    {
        .name = "mac",
        .summary = "print the network adapter's hardware address",
        .usage = kMacUsage,
        .run = cmdMac,
    },
});
}  // namespace

}  // namespace zelkit::cli
