#include <zelkit/engines/lite_url_p.h>

#include <QHostAddress>
#include <QStringList>
#include <QUrl>
#include <optional>

#include <zelkit/platform/codepage_p.h>

namespace zelkit::lite {

namespace {

// An address split into the parts the URL standard keeps.
struct Url {
    QString scheme, user, password;
    std::optional<QString> host;  // none: the address names no host
    int port = -1;
    bool opaque = false;  // a path that is not a list of segments ("mailto:x", "javascript:y")
    QString opaquePath;
    QStringList path;
    std::optional<QString> query, fragment;
};

int defaultPort(const QString& scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return -1;
}

bool isSpecial(const QString& scheme) {
    return scheme == "file" || defaultPort(scheme) != -1;
}

// The percent-encode sets, each the one before with more bytes.
enum class Set { C0, Fragment, Query, SpecialQuery, Path, UserInfo };

bool inSet(unsigned char b, Set set) {
    if (b < 0x20 || b > 0x7E) return true;
    if (set == Set::C0) return false;
    if (set == Set::Fragment) return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    if (b == ' ' || b == '"' || b == '#' || b == '<' || b == '>') return true;
    if (set == Set::Query) return false;
    if (set == Set::SpecialQuery) return b == '\'';
    // Chromium also encodes "|" and "^" in a path, beyond the standard's set.
    if (b == '?' || b == '`' || b == '{' || b == '}' || b == '|' || b == '^') return true;
    if (set == Set::Path) return false;
    return b == '/' || b == ':' || b == ';' || b == '=' || b == '@' || b == '[' || b == '\\' ||
           b == ']' || b == '^' || b == '|';
}

QString encodeBytes(const QByteArray& bytes, Set set) {
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (inSet(b, set))
            out += '%' + QString::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += QChar(b);
    }
    return out;
}

QString encode(const QString& s, Set set) {
    return encodeBytes(s.toUtf8(), set);
}

bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// A path segment: encoded, and a letter, digit, "-", ".", "_" or "~" written as %XX written
// as itself, as Chromium writes it.
QString encodeSegment(const QString& s) {
    QByteArray bytes = s.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && isxdigit(uchar(bytes[i + 1])) &&
            isxdigit(uchar(bytes[i + 2]))) {
            const char c = char(QByteArray(bytes.mid(i + 1, 2)).toInt(nullptr, 16));
            if (isUnreserved(c)) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += bytes[i];
    }
    return encodeBytes(out, Set::Path);
}

// A query in the page's code page: what it lacks goes as a numeric character reference, as
// browsers send it.
QString encodeQuery(const QString& s, Set set, bool windows1252) {
    if (!windows1252) return encode(s, set);
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (platform::throughWindows1252(c) == c) {
            out += encodeBytes(platform::toWindows1252(QString(c)), set);
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, s[++i]);
        out += "%26%23" + QString::number(uint(code)) + "%3B";
    }
    return out;
}

QByteArray percentDecode(const QString& s) {
    return QByteArray::fromPercentEncoding(s.toUtf8());
}

// A number of an IPv4 address: decimal, 0x hexadecimal or 0 octal.
std::optional<quint64> ipv4Number(QString part) {
    int radix = 10;
    if (part.size() >= 2 && (part.startsWith("0x") || part.startsWith("0X"))) {
        part = part.mid(2);
        radix = 16;
    } else if (part.size() >= 2 && part.startsWith('0')) {
        part = part.mid(1);
        radix = 8;
    }
    if (part.isEmpty()) return 0;
    bool ok = false;
    const quint64 n = part.toULongLong(&ok, radix);
    if (!ok || part.startsWith('+') || part.startsWith('-')) return std::nullopt;
    return n;
}

bool endsInNumber(const QString& host) {
    QStringList parts = host.split('.');
    if (parts.last().isEmpty()) {
        if (parts.size() == 1) return false;
        parts.removeLast();
    }
    const QString last = parts.last();
    if (last.isEmpty()) return false;
    bool digits = true;
    for (const QChar c : last) digits = digits && c >= '0' && c <= '9';
    if (digits) return true;
    return ipv4Number(last).has_value() && (last.startsWith("0x") || last.startsWith("0X"));
}

std::optional<QString> parseIpv4(const QString& host) {
    QStringList parts = host.split('.');
    if (parts.last().isEmpty() && parts.size() > 1) parts.removeLast();
    if (parts.size() > 4) return std::nullopt;
    std::vector<quint64> numbers;
    for (const QString& p : parts) {
        const auto n = ipv4Number(p);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    const int rest = 5 - int(numbers.size());
    if (numbers.back() >= (quint64(1) << (8 * rest))) return std::nullopt;
    quint64 address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 255)
        .arg((address >> 8) & 255)
        .arg(address & 255);
}

// Eight groups in small hexadecimal, the first longest run of two or more zero groups as "::".
QString ipv6Text(const Q_IPV6ADDR& a) {
    int groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = (a[2 * i] << 8) | a[2 * i + 1];
    int bestFrom = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && groups[j] == 0) ++j;
        if (j - i > bestLength) {
            bestFrom = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    QString out;
    for (int i = 0; i < 8; ++i) {
        if (i == bestFrom) {
            out += i == 0 ? "::" : ":";
            i += bestLength - 1;
            continue;
        }
        out += QString::number(groups[i], 16);
        if (i < 7) out += ':';
    }
    return out;
}

std::optional<QString> parseHost(const QString& input, bool special) {
    if (input.startsWith('[')) {
        if (!input.endsWith(']')) return std::nullopt;
        const QHostAddress a(input.mid(1, input.size() - 2));
        if (a.protocol() != QAbstractSocket::IPv6Protocol) return std::nullopt;
        return '[' + ipv6Text(a.toIPv6Address()) + ']';
    }
    static const QString kForbidden = QStringLiteral(" #/:<>?@[\\]^|");
    if (!special) {
        for (const QChar c : input)
            if (c == '\0' || c == '\t' || c == '\n' || c == '\r' || kForbidden.contains(c))
                return std::nullopt;
        return encode(input, Set::C0);
    }
    const QString domain = QString::fromUtf8(percentDecode(input));
    const QString ascii = QString::fromLatin1(QUrl::toAce(domain)).toLower();
    if (ascii.isEmpty()) return std::nullopt;
    for (const QChar c : ascii)
        if (c < ' ' || c == '%' || c == QChar(0x7F) || kForbidden.contains(c)) return std::nullopt;
    if (endsInNumber(ascii)) return parseIpv4(ascii);
    return ascii;
}

bool isDot(const QString& s, int dots) {
    const QString lower = s.toLower();
    if (dots == 1) return lower == "." || lower == "%2e";
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Adds the segments of `p` to the path, taking "." and ".." out as it goes.
void appendPath(Url& u, const QString& p) {
    const QStringList segments = p.split('/');
    for (qsizetype k = p.startsWith('/') ? 1 : 0; k < segments.size(); ++k) {
        const QString& s = segments[k];
        const bool last = k + 1 == segments.size();
        if (isDot(s, 2)) {
            if (!u.path.isEmpty()) u.path.removeLast();
            if (last) u.path.append(QString());
        } else if (isDot(s, 1)) {
            if (last) u.path.append(QString());
        } else {
            u.path.append(encodeSegment(s));
        }
    }
}

// Sets the query and fragment from what follows the path (starting with "?" or "#", or empty).
void setQueryAndFragment(Url& u, const QString& tail, bool windows1252) {
    QString rest = tail;
    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0) {
        u.fragment = encode(rest.mid(hash + 1), Set::Fragment);
        rest.truncate(hash);
    }
    if (rest.startsWith('?')) {
        // Chromium encodes "'" in the query of any scheme.
        u.query = encodeQuery(rest.mid(1), Set::SpecialQuery, windows1252 && isSpecial(u.scheme));
    }
}

// Splits at the first "?" or "#": the part before it, with backslashes as slashes in a web
// address, and the rest.
std::pair<QString, QString> splitTail(const QString& s, bool special) {
    qsizetype end = 0;
    while (end < s.size() && s[end] != '?' && s[end] != '#') ++end;
    QString head = s.left(end);
    if (special) head.replace('\\', '/');
    return {head, s.mid(end)};
}

// Reads the authority at the start of `head` (the part before the path); false when it is no
// valid authority.
bool parseAuthority(Url& u, QString& head) {
    const bool special = isSpecial(u.scheme);
    const qsizetype slash = head.indexOf('/');
    QString authority = slash < 0 ? head : head.left(slash);
    head = slash < 0 ? QString() : head.mid(slash);
    const qsizetype at = authority.lastIndexOf('@');
    if (at >= 0) {
        const QString info = authority.left(at);
        const qsizetype colon = info.indexOf(':');
        u.user = encode(colon < 0 ? info : info.left(colon), Set::UserInfo);
        if (colon >= 0) u.password = encode(info.mid(colon + 1), Set::UserInfo);
        authority = authority.mid(at + 1);
    }
    qsizetype colon = authority.lastIndexOf(':');
    if (colon >= 0 && authority.indexOf(']', colon) >= 0) colon = -1;
    if (colon >= 0) {
        const QString port = authority.mid(colon + 1);
        authority.truncate(colon);
        if (!port.isEmpty()) {
            for (const QChar c : port)
                if (c < '0' || c > '9') return false;
            bool ok = false;
            const int n = port.toInt(&ok);
            if (!ok || n > 65535) return false;
            u.port = n == defaultPort(u.scheme) ? -1 : n;
        }
    }
    if (authority.isEmpty()) {
        if (special && u.scheme != "file") return false;
        if (u.port != -1 || !u.user.isEmpty()) return false;
        u.host = QString();
        return true;
    }
    u.host = parseHost(authority, special);
    if (u.host && u.scheme == "file" && *u.host == "localhost") u.host = QString();
    return u.host.has_value();
}

// The path after an authority: "/" at least for a web address.
void finishPath(Url& u, const QString& head) {
    appendPath(u, head);
    if (u.path.isEmpty() && isSpecial(u.scheme)) u.path.append(QString());
}

std::optional<Url> withAuthority(Url u, QString head, const QString& tail, bool windows1252) {
    if (!parseAuthority(u, head)) return std::nullopt;
    finishPath(u, head);
    setQueryAndFragment(u, tail, windows1252);
    return u;
}

std::optional<Url> relative(const QString& input, const Url& base, bool windows1252) {
    const bool special = isSpecial(base.scheme);
    auto [head, tail] = splitTail(input, special);
    Url u;
    u.scheme = base.scheme;
    if (head.startsWith("//")) {
        if (special)
            while (head.startsWith('/')) head.remove(0, 1);
        else
            head.remove(0, 2);
        return withAuthority(u, head, tail, windows1252);
    }
    u.user = base.user;
    u.password = base.password;
    u.host = base.host;
    u.port = base.port;
    if (head.startsWith('/')) {
        finishPath(u, head);
    } else if (head.isEmpty()) {
        u.path = base.path;
        if (!tail.startsWith('?')) u.query = base.query;
    } else {
        u.path = base.path;
        if (!u.path.isEmpty()) u.path.removeLast();
        appendPath(u, head);
    }
    setQueryAndFragment(u, tail, windows1252);
    return u;
}

std::optional<Url> parse(QString input, const Url* base, bool windows1252) {
    // Leading and trailing controls and spaces go, and tabs and line breaks anywhere.
    qsizetype from = 0, to = input.size();
    while (from < to && input[from] <= ' ') ++from;
    while (to > from && input[to - 1] <= ' ') --to;
    input = input.mid(from, to - from);
    input.remove('\t');
    input.remove('\n');
    input.remove('\r');

    QString scheme;
    if (!input.isEmpty() && input[0].isLetter() && input[0].unicode() < 128) {
        qsizetype j = 1;
        while (
            j < input.size() && input[j].unicode() < 128 &&
            (input[j].isLetterOrNumber() || input[j] == '+' || input[j] == '-' || input[j] == '.'))
            ++j;
        if (j < input.size() && input[j] == ':') scheme = input.left(j).toLower();
    }
    if (scheme.isEmpty()) {
        if (!base) return std::nullopt;
        if (base->opaque) {
            if (!input.startsWith('#')) return std::nullopt;
            Url u = *base;
            u.fragment.reset();
            setQueryAndFragment(u, input, false);
            return u;
        }
        return relative(input, *base, windows1252);
    }
    const QString rest = input.mid(scheme.size() + 1);
    const bool special = isSpecial(scheme);
    auto [head, tail] = splitTail(rest, special);
    Url u;
    u.scheme = scheme;
    if (special) {
        if (base && base->scheme == scheme && !head.startsWith('/'))
            return relative(rest, *base, windows1252);
        if (scheme == "file" && !head.startsWith("//")) {
            u.host = QString();
            finishPath(u, head);
            setQueryAndFragment(u, tail, windows1252);
            return u;
        }
        while (head.startsWith('/')) head.remove(0, 1);
        return withAuthority(u, head, tail, windows1252);
    }
    // Chromium keeps what follows the scheme of any other address as it stands, an authority
    // and path too ("foo://h/p q").
    u.opaque = true;
    u.opaquePath = encode(head, Set::C0);
    setQueryAndFragment(u, tail, windows1252);
    return u;
}

QString serialize(const Url& u) {
    QString out = u.scheme + ':';
    if (u.host) {
        out += "//";
        if (!u.user.isEmpty() || !u.password.isEmpty()) {
            out += u.user;
            if (!u.password.isEmpty()) out += ':' + u.password;
            out += '@';
        }
        out += *u.host;
        if (u.port != -1) out += ':' + QString::number(u.port);
    }
    if (u.opaque) {
        out += u.opaquePath;
    } else {
        if (!u.host && u.path.size() > 1 && u.path.first().isEmpty()) out += "/.";
        for (const QString& s : u.path) out += '/' + s;
    }
    if (u.query) out += '?' + *u.query;
    if (u.fragment) out += '#' + *u.fragment;
    return out;
}

}  // namespace

QString resolveUrl(const QString& input, const QString& base, bool windows1252) {
    std::optional<Url> b;
    if (!base.isEmpty()) b = parse(base, nullptr, false);
    const auto u = parse(input, b ? &*b : nullptr, windows1252);
    return u ? serialize(*u) : QString();
}

}  // namespace zelkit::lite
