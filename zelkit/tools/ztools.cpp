#include <zelkit/tools/ztools.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/http_client_p.h>
#include <zelkit/platform/page_decoder_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/platform/yield_p.h>
#include <zelkit/tools/first_keys_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zTools)

namespace {

const std::vector<std::pair<QByteArray, QByteArray>> kPageHeaders = {
    {"User-Agent", "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)"},
    {"Accept",
     "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,"
     "*/*;q=0.5"},
    {"Accept-Language", "en-us,en;q=0.5"},
    {"Accept-Charset", "ISO-8859-1,utf-8;q=0.7,*;q=0.7"},
};

// The short blocking wait around each page request: 278 ms asked for in all (three 10 ms
// sleeps and 248 of 1 ms), with no events running. Scaled, each sleep takes what the ones
// before left over below a whole millisecond, so the loop as a whole scales (rounding each
// 1 ms sleep alone would keep it at 248 ms for any scale from 0.5 to 1.5).
void blockingSleepLoop() {
    const double scale = platform::pauseScale();
    double owedMs = 0;
    for (int k = 0; k <= 250; ++k) {
        owedMs += (k % 100 == 0 ? 10 : 1) * scale;
        const int ms = int(owedMs);
        if (ms > 0) platform::clock().sleepMs(ms);
        owedMs -= ms;
    }
}

// The page text, by the page decoder: in the charset of the first Content-Type header.
QString decodePage(const platform::HttpResponse& r) {
    QByteArray encoding;
    for (const auto& [name, value] : r.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0) continue;
        encoding = platform::encodingOfContentType(value);
        break;
    }
    return platform::decodePage(r.body, encoding);
}

// The set of comparison keys seen so far: each key (the item with blanks trimmed at both ends,
// lower-cased character by character) is written once into one growing buffer, and an
// open-addressing table of indices finds it again, so a million items cost no allocation each.
class KeySet {
  public:
    explicit KeySet(qsizetype expected) {
        size_t cap = 16;
        while (cap < size_t(expected) * 2) cap <<= 1;
        slots_.assign(cap, 0);
        entries_.reserve(size_t(expected));
    }

    static constexpr int kBatch = 16;

    // Adds the keys of n (at most kBatch) items in order; fresh[k] is false when an equal key
    // was already there. The table slots of the whole batch are fetched ahead, so the waits
    // for memory overlap instead of adding up.
    void insertBatch(const QString* items, int n, bool* fresh) {
        Pending pending[kBatch];
        scratch_.clear();
        const size_t mask = slots_.size() - 1;
        for (int k = 0; k < n; ++k) {
            const QChar* s = items[k].constData();
            qsizetype from = 0, to = items[k].size();
            while (from < to && s[from] == u' ') ++from;
            while (to > from && s[to - 1] == u' ') --to;
            const size_t off = scratch_.size();
            scratch_.resize(off + size_t(to - from));
            char16_t* d = scratch_.data() + off;
            for (qsizetype i = from; i < to; ++i) *d++ = duplicateKeyUnit(s[i]);
            const auto len = size_t(to - from);
            const size_t hash =
                spread(qHash(QStringView(scratch_.data() + off, qsizetype(len)), 0));
            pending[k] = {off, len, hash};
            __builtin_prefetch(&slots_[hash & mask]);
        }
        for (int k = 0; k < n; ++k) fresh[k] = insert(pending[k]);
    }

  private:
    struct Entry {
        size_t off, len, hash;
    };
    using Pending = Entry;  // offset into scratch_ instead of arena_

    bool insert(const Pending& p) {
        const char16_t* key = scratch_.data() + p.off;
        for (size_t mask = slots_.size() - 1, at = p.hash & mask;; at = (at + 1) & mask) {
            const uint32_t slot = slots_[at];
            if (slot == 0) {
                entries_.push_back({arena_.size(), p.len, p.hash});
                arena_.insert(arena_.end(), key, key + p.len);
                slots_[at] = uint32_t(entries_.size());
                if (entries_.size() * 2 > slots_.size()) grow();
                return true;
            }
            const Entry& e = entries_[slot - 1];
            if (e.hash == p.hash && e.len == p.len &&
                std::equal(key, key + p.len, arena_.data() + e.off)) {
                return false;
            }
        }
    }

    // Mixes every bit of the string hash into the low bits the table uses, so similar keys
    // ("item000001", "item000002") do not pile up in neighbouring slots.
    static size_t spread(size_t h) {
        uint64_t x = h;
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        x ^= x >> 33;
        return size_t(x);
    }

    void grow() {
        std::vector<uint32_t> bigger(slots_.size() * 2, 0);
        const size_t mask = bigger.size() - 1;
        for (size_t i = 0; i < entries_.size(); ++i) {
            size_t at = entries_[i].hash & mask;
            while (bigger[at] != 0) at = (at + 1) & mask;
            bigger[at] = uint32_t(i + 1);
        }
        slots_.swap(bigger);
    }

    std::vector<char16_t> arena_;    // the keys kept, one after another
    std::vector<char16_t> scratch_;  // the keys of the batch being added
    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;
};

bool isWordChar(QChar c) {
    const int b = c.unicode() & 0xFF;
    return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
           (b >= 128 && b <= 159) || (b >= 188 && b <= 255 && b != 215 && b != 247) || b == '.' ||
           b == '\'';
}

}  // namespace

struct zTools::Private {
    long fetchConnectMs = 15'000;
    long fetchTotalMs = 60'000;
};

zTools::zTools() : Component("zTools"), d(std::make_unique<Private>()) {}
zTools::~zTools() = default;

void zTools::zDoEvents() {
    for (int i = 1; i <= 1000; ++i) {
        if (i % 100 == 0) platform::yieldEvents();
    }
}

QString zTools::GetFileSize(QString& FilePath) {
    if (FilePath.isEmpty()) return "0";
    const QFileInfo info(platform::normalizePath(FilePath));
    if (!info.exists() || info.isDir()) return "-1";
    // The size is reported as the platform's 32-bit signed number: 2 GiB and more wrap.
    const auto low = uint32_t(uint64_t(info.size()) & 0xFFFFFFFFu);
    return QString::number(int32_t(low));
}

void zTools::LogToClipboard(bool blnClearEverything, const QString& sMessage) {
    (void)blnClearEverything;
    (void)sMessage;
}

QVariant zTools::FirstCharWordCapital(const QString& strSentence) {
    QString result;
    result.reserve(strSentence.size());
    for (qsizetype i = 0; i < strSentence.size(); ++i) {
        const QChar c = platform::throughWindows1252(strSentence[i]);
        const bool wordStart = i == 0 || strSentence[i - 1] == u' ';
        result += wordStart ? c.toUpper() : c.toLower();
    }
    return result;
}

void zTools::RemoveDuplicates(ListModel& lstBox) {
    platform::ThrottledYield yield;
    // A snapshot: handlers that run during the yields may change the list itself.
    const QStringList items = lstBox.items();
    KeySet seen(items.size());
    std::vector<int> later;  // indices of the repeats, ascending
    QStringList kept;
    kept.reserve(items.size());
    bool fresh[KeySet::kBatch];
    for (int start = 0; start < int(items.size()); start += KeySet::kBatch) {
        const int n = std::min(KeySet::kBatch, int(items.size()) - start);
        seen.insertBatch(items.constData() + start, n, fresh);
        for (int k = 0; k < n; ++k) {
            if (fresh[k]) {
                kept.push_back(items[start + k]);
            } else {
                later.push_back(start + k);
            }
        }
        yield();
    }
    if (later.empty()) return;

    bool anySelected = false;
    for (int i = 0; i < lstBox.ListCount() && !anySelected; ++i) anySelected = lstBox.Selected(i);
    if (lstBox.ListIndex() == -1 && !anySelected) {
        // Nothing but the items to keep: one replacement gives what removing each repeat would.
        lstBox.setItems(std::move(kept));
        return;
    }
    // The current item and the selection move with their items, as single removals do.
    for (auto it = later.rbegin(); it != later.rend(); ++it) {
        lstBox.RemoveItem(*it);
        yield();
    }
}

void zTools::RandomizeList(ListModel& lstBox) {
    const int count = lstBox.ListCount();
    if (count > 32767) {
        throw Error(ErrorCode::Overflow, QString("%1 items are more than 32767").arg(count));
    }
    QStringList pool = lstBox.items();
    lstBox.Clear();
    QStringList shuffled;
    shuffled.reserve(pool.size());
    while (!pool.isEmpty()) {
        platform::Random::reseed();
        const auto r = qsizetype(platform::Random::draw() * double(pool.size()));
        shuffled.push_back(pool[r]);
        // Any remaining item is equally likely next; moving the last one into the gap keeps
        // each draw O(1).
        pool[r] = pool.back();
        pool.pop_back();
    }
    lstBox.setItems(std::move(shuffled));
}

void zTools::DownloadPage(const QString& sUrlLocation, const QString& sFileNameDestination) {
    if (sFileNameDestination.isEmpty()) return;
    platform::HttpRequest rq;
    rq.url = sUrlLocation;
    rq.headers = {kPageHeaders[0], {"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    rq.outputPath = platform::normalizePath(sFileNameDestination);
    rq.connectTimeoutMs = d->fetchConnectMs;
    rq.stallTimeoutMs = 60'000;
    platform::httpRequest(rq);  // the outcome is not reported
}

QString zTools::WordsToDomains(QVariant& who, QVariant& Extension) {
    QString text, extension, result;
    skipOnError([&] { text = variantText(who); });
    skipOnError([&] { extension = variantText(Extension); });
    for (const QChar c : text) {
        if (c == u' ') continue;
        if (c == u'\r') {
            result += extension;
            result += c;
        } else {
            result += c;
        }
    }
    who = result;
    return lowerSameLength(result);
}

QString zTools::GetHTML(const QString& sUrl) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        blockingSleepLoop();
        platform::HttpRequest rq;
        rq.url = sUrl;
        rq.headers = kPageHeaders;
        rq.connectTimeoutMs = d->fetchConnectMs;
        rq.totalTimeoutMs = d->fetchTotalMs;
        const platform::HttpResponse r = platform::httpRequest(rq);
        blockingSleepLoop();
        // Any completed exchange is a page, whatever its status; a transport failure or a time
        // limit reached is a failed attempt.
        if (r.ok()) return decodePage(r);
    }
    return QString();
}

QString zTools::GetMACAddress() {
    // The first adapter that is up and running wins; an adapter that is down counts only when
    // no other has an address.
    const QList<QNetworkInterface> nics = QNetworkInterface::allInterfaces();
    for (const bool mustRun : {true, false}) {
        for (const QNetworkInterface& nic : nics) {
            const auto flags = nic.flags();
            if (flags.testFlag(QNetworkInterface::IsLoopBack)) continue;
            if (mustRun && !(flags.testFlag(QNetworkInterface::IsUp) &&
                             flags.testFlag(QNetworkInterface::IsRunning))) {
                continue;
            }
            const QString address = nic.hardwareAddress();
            if (address.count(u':') != 5 || address == "00:00:00:00:00:00") continue;
            return address.toUpper().replace(u':', u'-');
        }
    }
    return "00-00-00-00-00-00";
}

void zTools::SplitLineToListBox(const QString& sText, const QString& sDelimiter,
                                ListModel& lstListBox, const QString& sExcludeIfDoesNotContain) {
    SplitIntoList(sText, sDelimiter, lstListBox, sExcludeIfDoesNotContain);
}

QVariant zTools::TimedPause(int32_t secs) {
    if (secs <= 0) return QVariant();
    platform::Clock& clk = platform::clock();
    const double scale = platform::pauseScale();
    if (scale <= 0) {
        zDoEvents();  // pauses scaled to nothing still let pending events run once
        return QVariant();
    }
    // The pause ends when the whole second has moved on by `secs`. That moment is computed once
    // from the wall clock, read on the host's scale (a second of it lasts `scale` real seconds,
    // so scaled pauses in a row keep their length), and then waited for on the monotonic clock,
    // so setting the wall clock back cannot stretch the pause. Whole nanoseconds throughout:
    // the epoch time divided by a small scale would not fit 64 bits.
    const int64_t secondNs = std::max<int64_t>(1, std::llround(std::min(1e9 * scale, 1e18)));
    const int64_t phaseNs = (clk.wallNs() % secondNs + secondNs) % secondNs;
    int64_t spanNs = 0;
    if (__builtin_mul_overflow(int64_t(secs), secondNs, &spanNs)) {
        spanNs = std::numeric_limits<int64_t>::max();
    }
    spanNs -= phaseNs;
    const int64_t startNs = clk.monotonicNs();
    int64_t elapsedNs = 0;
    do {
        zDoEvents();
        // Blocked until the next event or the end of the pause, whatever the scale.
        platform::waitForEvents(spanNs - elapsedNs);
        elapsedNs = clk.monotonicNs() - startNs;
    } while (elapsedNs < spanNs);
    return QVariant();
}

bool zTools::PathExists(const QString& Pathname, bool IsFolder) {
    const QString path = platform::normalizePath(Pathname);
    if (path.isEmpty() || path.endsWith(u'/')) return false;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder =
        slash < 0 ? QString(".") : (slash == 0 ? QString("/") : path.left(slash));
    const QString pattern = path.mid(slash + 1);
    if (folder.contains(u'*') || folder.contains(u'?')) return false;
    if (!pattern.contains(u'*') && !pattern.contains(u'?')) {
        const QFileInfo info(path);
        return info.exists() && (IsFolder || !info.isDir());
    }
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (IsFolder) filters |= QDir::Dirs;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(filters)) {
        if (platform::matchesWildcard(name, pattern)) return true;
    }
    return false;
}

void zTools::LogToTextbox(const QString& sMessage, TextModel& txtBx) {
    txtBx.setText(txtBx.Text() + sMessage + "\r\n");
}

int16_t zTools::GetRandomNumber(int16_t intMax) {
    platform::Random::reseed();
    return int16_t(std::floor(platform::Random::draw() * intMax));
}

QVariant zTools::LaunchApp(QString& sAppName, QString& sOptionalFilename) {
    // The program and its own arguments are split here (double quotes group words), never
    // handed to a shell; the file name is one argument, spaces and all.
    QStringList words = QProcess::splitCommand(sAppName);
    if (words.isEmpty()) throw Error(ErrorCode::InvalidArgument, "no program to start");
    const QString program = words.takeFirst();
    if (!sOptionalFilename.isEmpty()) words << sOptionalFilename;
    if (!QProcess::startDetached(program, words)) {
        throw Error(ErrorCode::FileNotFound, program);
    }
    return QVariant();
}

int32_t zTools::CountWords(QString& Text) {
    // Each run of word characters is one word.
    int32_t words = 0;
    bool inWord = false;
    for (const QChar c : Text) {
        const bool w = isWordChar(c);
        if (w && !inWord) ++words;
        inWord = w;
    }
    return words;
}

void zTools::setFetchTimeLimits(long connectMs, long totalMs) {
    d->fetchConnectMs = connectMs;
    d->fetchTotalMs = totalMs;
}

}  // namespace zelkit
