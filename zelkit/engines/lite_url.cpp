/*
 * Splits an address into its parts and writes it back in normal form, resolving it against an
 * optional base. Both entry points go through parseUrl, which first parses the base on its own,
 * then parses the input with that result at hand, and serializes the outcome. The parser is one
 * loop over code points with a current state; the states share a single text buffer and fill a Url
 * step by step, already percent-encoded. Failure is an empty optional, which resolveUrl turns into
 * an empty string. Host text is handed to parseUrlHost.
 */
#include <zelkit/engines/lite_url_p.h>

#include <QList>
#include <string>
#include <vector>

#include <zelkit/engines/lite_url_host_p.h>
#include <zelkit/platform/codepage_p.h>

// The URL standard's basic URL parser, state by state, and its serializer. Everything it
// writes is ASCII: what a part may not hold goes percent-encoded.

namespace zelkit::lite {

namespace {

// The parsed address, its text parts percent-encoded as they are filled in, so that serialize can
// join them without further escaping.
struct Url {
    std::string scheme, username, password;
    std::optional<std::string> host;  // serialized; none: the address names no host
    // Holds no default port: the parser drops 80 for http, so hostAndPort can write whatever is
    // here.
    std::optional<int> port;
    bool opaque = false;  // a path that is no list of segments ("mailto:x", "javascript:y")
    std::string opaquePath;
    // Segments without their slashes; a trailing slash is a last empty segment, so "/a/" is "a"
    // and "".
    std::vector<std::string> path;
    std::optional<std::string> query, fragment;
};

// Stands for the end of the input. It lies above the last code point, U+10FFFF, so no character
// can be mistaken for it and the letter and digit tests reject it.
constexpr char32_t kEof = 0xFFFFFFFF;

bool isAlpha(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
char32_t asciiLower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// None for "file" as well as for unknown schemes, which is why isSpecial has to name "file"
// itself.
std::optional<int> defaultPort(const std::string& scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

// Special schemes take a backslash for a slash, must have a host (except "file") and get a path of
// at least "/".
bool isSpecial(const std::string& scheme) {
    return scheme == "file" || defaultPort(scheme).has_value();
}

// The percent-encode sets, each the one before with more bytes.
enum class Set { C0, Fragment, Query, SpecialQuery, Path, UserInfo };

// Tells whether a byte must be escaped. Bytes of non-ASCII characters are above 0x7E and so are in
// each set. "%" is in none, which lets escapes already in the input pass unchanged instead of
// being escaped twice. Query does not contain all of Fragment: the backtick is escaped in a
// fragment but stays in a query, and "#" the other way round.
bool inSet(unsigned char b, Set set) {
    if (b < 0x20 || b > 0x7E) return true;
    switch (set) {
        case Set::C0:
            return false;
        case Set::Fragment:
            return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
        case Set::Query:
            return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
        case Set::SpecialQuery:
            return inSet(b, Set::Query) || b == '\'';
        case Set::Path:
            return inSet(b, Set::Query) || b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
        case Set::UserInfo:
            return inSet(b, Set::Path) || b == '/' || b == ':' || b == ';' || b == '=' ||
                   b == '@' || (b >= '[' && b <= ']') || b == '|';
    }
    return false;
}

// The two hex digits are the high and low half of the byte: 0xE9 gives "%E9".
void appendByte(std::string& out, unsigned char b, Set set) {
    static const char kHex[] = "0123456789ABCDEF";
    if (!inSet(b, set)) {
        out += char(b);
        return;
    }
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// Needs a real code point, so callers test for kEof first. U+00E9 takes the second branch: 0xC0 |
// 3 and 0x80 | 0x29 give the bytes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The set is applied to each UTF-8 byte, not to the character: U+00E9 becomes "%C3%A9".
void appendEncoded(std::string& out, char32_t c, Set set) {
    std::string bytes;
    appendUtf8(bytes, c);
    for (const char b : bytes) appendByte(out, static_cast<unsigned char>(b), set);
}

std::string encoded(const std::u32string& s, Set set) {
    std::string out;
    for (const char32_t c : s) appendEncoded(out, c, set);
    return out;
}

// A query in the page's code page: what it lacks goes as a numeric character reference, as
// browsers send it.
std::string encodedInWindows1252(const std::u32string& s, Set set) {
    std::string out;
    for (const char32_t c : s) {
        // A character above U+FFFF does not fit one QChar; it leaves the string empty and so takes
        // the branch for a character reference.
        const QString one = QChar::requiresSurrogates(c) ? QString() : QString(QChar(char16_t(c)));
        // Only a character that comes back unchanged is sent as code page bytes; one that was
        // replaced on the way would otherwise be lost silently.
        if (one.size() == 1 && platform::throughWindows1252(one[0]) == one[0]) {
            for (const char b : platform::toWindows1252(one))
                appendByte(out, static_cast<unsigned char>(b), set);
        } else {
            // The escaped form of "&#", the decimal number and ";". It is written out by hand
            // because "&" and ";" are in no query set: U+4E2D gives "%26%2320013%3B".
            out += "%26%23" + std::to_string(uint32_t(c)) + "%3B";
        }
    }
    return out;
}

// --- Paths ---

bool isWindowsDriveLetter(const std::u32string& s, bool normalized = false) {
    // With normalized set only "C:" counts; otherwise "C|" does too, the older spelling that the
    // Path state rewrites to "C:".
    return s.size() == 2 && isAlpha(s[0]) && (s[1] == ':' || (!normalized && s[1] == '|'));
}
bool isWindowsDriveLetter(const std::string& s, bool normalized = false) {
    return isWindowsDriveLetter(std::u32string(s.begin(), s.end()), normalized);
}

// The letter pair must be a whole segment: "C:/x" and "C:" match, "C:x" does not.
bool startsWithWindowsDriveLetter(const std::u32string& s, size_t from) {
    if (s.size() < from + 2 || !isWindowsDriveLetter(s.substr(from, 2))) return false;
    if (s.size() == from + 2) return true;
    const char32_t c = s[from + 2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Used for comparing only; the segments themselves keep the case they came in.
std::string lower(std::string s) {
    for (char& c : s) c = char(asciiLower(char32_t(c)));
    return s;
}

// Escapes are not decoded in a path, so the escaped dot has to be recognised by its spelling, in
// either case.
bool isSingleDot(const std::string& s) {
    return s == "." || lower(s) == "%2e";
}
bool isDoubleDot(const std::string& s) {
    const std::string l = lower(s);
    return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

void shorten(Url& u) {
    if (u.scheme == "file" && u.path.size() == 1 && isWindowsDriveLetter(u.path[0], true)) return;
    if (!u.path.empty()) u.path.pop_back();
}

// --- The parser ---

enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

std::u32string prepared(const QString& text) {
    std::u32string s;
    for (const char32_t c : text.toUcs4())
        if (c != '\t' && c != '\n' && c != '\r') s += c;
    // Leading and trailing C0 controls and spaces go (tabs and line breaks went everywhere).
    size_t from = 0, to = s.size();
    while (from < to && s[from] <= ' ') ++from;
    while (to > from && s[to - 1] <= ' ') --to;
    return s.substr(from, to - from);
}

// Returns none when the input is no valid address, or is relative and base is null. The base is
// only read during the call. The windows1252 flag affects nothing but the query.
std::optional<Url> parse(const QString& text, const Url* base, bool windows1252) {
    const std::u32string input = prepared(text);
    Url url;
    State state = State::SchemeStart;
    // Shared by the states: it holds in turn the scheme, the credentials, the host, the port, a
    // path segment or the query. A state empties it before handing over, except where a drive
    // letter is passed on to the path.
    std::u32string buffer;
    bool atSignSeen = false, insideBrackets = false, passwordTokenSeen = false;
    auto at = [&](size_t i) { return i < input.size() ? input[i] : kEof; };
    auto remainingStartsWith = [&](size_t p, char32_t c) { return at(p + 1) == c; };
    auto special = [&] { return isSpecial(url.scheme); };
    // The characters that end the credentials, host and port. It looks at url.scheme, so it is
    // right only once the scheme is set.
    auto endsPart = [&](char32_t c) {
        return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
    };
    // Narrows each code point to one char, so it may be given only buffers known to be ASCII, such
    // as the scheme or an encoded path segment.
    auto ascii = [](const std::u32string& s) { return std::string(s.begin(), s.end()); };

    // The loop also runs once for the end of the input, so that each state can finish its part
    // there. A state that does "--p" gives the same character to the next state. At position 0
    // this wraps to the largest size_t and the "++p" brings it back to 0, which is well defined
    // for an unsigned type.
    for (size_t p = 0;; ++p) {
        const char32_t c = at(p);
        switch (state) {
            case State::SchemeStart:
                if (isAlpha(c)) {
                    buffer += asciiLower(c);
                    state = State::Scheme;
                } else {
                    state = State::NoScheme;
                    --p;
                }
                break;
            case State::Scheme:
                if (isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.') {
                    buffer += asciiLower(c);
                } else if (c == ':') {
                    url.scheme = ascii(buffer);
                    buffer.clear();
                    if (url.scheme == "file") {
                        state = State::File;
                    } else if (special() && base && base->scheme == url.scheme) {
                        state = State::SpecialRelativeOrAuthority;
                    } else if (special()) {
                        state = State::SpecialAuthoritySlashes;
                    } else if (remainingStartsWith(p, '/')) {
                        state = State::PathOrAuthority;
                        ++p;
                    } else {
                        url.opaque = true;
                        state = State::OpaquePath;
                    }
                } else {
                    // No scheme after all, as in "a/b". The text is read again from its first
                    // character, since p wraps to 0, and the buffer must be empty for that.
                    buffer.clear();
                    state = State::NoScheme;
                    p = size_t(-1);
                }
                break;
            case State::NoScheme:
                // An opaque base has no segments to resolve against, so it accepts only a
                // fragment: "#x" against "mailto:a" gives "mailto:a#x".
                if (!base || (base->opaque && c != '#')) return std::nullopt;
                if (base->opaque) {
                    url.scheme = base->scheme;
                    url.opaque = true;
                    url.opaquePath = base->opaquePath;
                    url.query = base->query;
                    // The optional must hold a string before the Fragment state appends to it; the
                    // query is prepared the same way before its state.
                    url.fragment = "";
                    state = State::Fragment;
                } else {
                    state = base->scheme == "file" ? State::File : State::Relative;
                    --p;
                }
                break;
            case State::SpecialRelativeOrAuthority:
                if (c == '/' && remainingStartsWith(p, '/')) {
                    state = State::SpecialAuthorityIgnoreSlashes;
                    ++p;
                } else {
                    state = State::Relative;
                    --p;
                }
                break;
            case State::PathOrAuthority:
                if (c == '/') {
                    state = State::Authority;
                } else {
                    state = State::Path;
                    --p;
                }
                break;
            // Reached only with a base, so it is used here unchecked. An empty input takes none of
            // the inner branches and yields the base without its fragment.
            case State::Relative:
                url.scheme = base->scheme;
                if (c == '/' || (special() && c == '\\')) {
                    state = State::RelativeSlash;
                } else {
                    url.username = base->username;
                    url.password = base->password;
                    url.host = base->host;
                    url.port = base->port;
                    url.path = base->path;
                    url.query = base->query;
                    if (c == '?') {
                        url.query = "";
                        state = State::Query;
                    } else if (c == '#') {
                        url.fragment = "";
                        state = State::Fragment;
                    } else if (c != kEof) {
                        // A new path drops the query and the last segment of the base: "c" against
                        // "/a/b?q" gives "/a/c".
                        url.query.reset();
                        shorten(url);
                        state = State::Path;
                        --p;
                    }
                }
                break;
            // Two slashes begin a new authority and keep only the scheme of the base; a single one
            // keeps its credentials, host and port but starts an empty path.
            case State::RelativeSlash:
                if (special() && (c == '/' || c == '\\')) {
                    state = State::SpecialAuthorityIgnoreSlashes;
                } else if (c == '/') {
                    state = State::Authority;
                } else {
                    url.username = base->username;
                    url.password = base->password;
                    url.host = base->host;
                    url.port = base->port;
                    state = State::Path;
                    --p;
                }
                break;
            case State::SpecialAuthoritySlashes:
                state = State::SpecialAuthorityIgnoreSlashes;
                if (c == '/' && remainingStartsWith(p, '/'))
                    ++p;
                else
                    --p;
                break;
            case State::SpecialAuthorityIgnoreSlashes:
                if (c != '/' && c != '\\') {
                    state = State::Authority;
                    --p;
                }
                break;
            // Whether text is credentials or a host is known only when an "@" or the end of the
            // part is met, so it is collected first.
            case State::Authority:
                if (c == '@') {
                    // An earlier "@" turns out to belong to the credentials and is put back
                    // escaped: "a@b@h" gives the username "a%40b" and the host "h".
                    if (atSignSeen) buffer = U"%40" + buffer;
                    atSignSeen = true;
                    for (const char32_t b : buffer) {
                        // Only the first colon separates name and password. Later ones are
                        // encoded: "u:p:q@h" has the password "p%3Aq".
                        if (b == ':' && !passwordTokenSeen) {
                            passwordTokenSeen = true;
                            continue;
                        }
                        appendEncoded(passwordTokenSeen ? url.password : url.username, b,
                                      Set::UserInfo);
                    }
                    buffer.clear();
                } else if (endsPart(c)) {
                    if (atSignSeen && buffer.empty()) return std::nullopt;
                    // Goes back to the first character after the last "@" to read it as a host.
                    // The buffer holds one entry for each input character, so its size is the
                    // distance; the extra 1 makes up for the loop's "++p".
                    p -= buffer.size() + 1;
                    buffer.clear();
                    state = State::Host;
                } else {
                    buffer += c;
                }
                break;
            case State::Host:
                // Inside brackets a colon is part of an IPv6 address, not the start of a port.
                if (c == ':' && !insideBrackets) {
                    if (buffer.empty()) return std::nullopt;
                    url.host = parseUrlHost(buffer, special());
                    if (!url.host) return std::nullopt;
                    buffer.clear();
                    state = State::Port;
                } else if (endsPart(c)) {
                    --p;
                    if (special() && buffer.empty()) return std::nullopt;
                    url.host = parseUrlHost(buffer, special());
                    if (!url.host) return std::nullopt;
                    buffer.clear();
                    state = State::PathStart;
                } else {
                    if (c == '[') insideBrackets = true;
                    if (c == ']') insideBrackets = false;
                    buffer += c;
                }
                break;
            case State::Port:
                if (isDigit(c)) {
                    buffer += c;
                } else if (endsPart(c)) {
                    if (!buffer.empty()) {
                        long port = 0;
                        for (const char32_t d : buffer) {
                            port = port * 10 + long(d - '0');
                            // Checked after each digit, so the number cannot overflow however many
                            // digits come; leading zeros are harmless.
                            if (port > 65535) return std::nullopt;
                        }
                        if (defaultPort(url.scheme) == int(port))
                            url.port.reset();
                        else
                            url.port = int(port);
                        buffer.clear();
                    }
                    state = State::PathStart;
                    --p;
                } else {
                    return std::nullopt;
                }
                break;
            case State::File:
                url.scheme = "file";
                url.host = "";
                if (c == '/' || c == '\\') {
                    state = State::FileSlash;
                } else if (base && base->scheme == "file") {
                    url.host = base->host;
                    url.path = base->path;
                    url.query = base->query;
                    if (c == '?') {
                        url.query = "";
                        state = State::Query;
                    } else if (c == '#') {
                        url.fragment = "";
                        state = State::Fragment;
                    } else if (c != kEof) {
                        url.query.reset();
                        if (!startsWithWindowsDriveLetter(input, p))
                            shorten(url);
                        else
                            url.path.clear();
                        state = State::Path;
                        --p;
                    }
                } else {
                    state = State::Path;
                    --p;
                }
                break;
            case State::FileSlash:
                if (c == '/' || c == '\\') {
                    state = State::FileHost;
                } else {
                    if (base && base->scheme == "file") {
                        url.host = base->host;
                        if (!startsWithWindowsDriveLetter(input, p) && !base->path.empty() &&
                            isWindowsDriveLetter(base->path[0], true))
                            url.path.push_back(base->path[0]);
                    }
                    state = State::Path;
                    --p;
                }
                break;
            case State::FileHost:
                if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                    --p;
                    if (isWindowsDriveLetter(buffer)) {
                        // The drive letter stays in the buffer and begins the path.
                        state = State::Path;
                    } else if (buffer.empty()) {
                        url.host = "";
                        state = State::PathStart;
                    } else {
                        url.host = parseUrlHost(buffer, true);
                        if (!url.host) return std::nullopt;
                        if (*url.host == "localhost") url.host = "";
                        buffer.clear();
                        state = State::PathStart;
                    }
                } else {
                    buffer += c;
                }
                break;
            case State::PathStart:
                if (special()) {
                    state = State::Path;
                    if (c != '/' && c != '\\') --p;
                } else if (c == '?') {
                    url.query = "";
                    state = State::Query;
                } else if (c == '#') {
                    url.fragment = "";
                    state = State::Fragment;
                } else if (c != kEof) {
                    state = State::Path;
                    if (c != '/') --p;
                }
                break;
            case State::Path:
                if (c == kEof || c == '/' || (special() && c == '\\') || c == '?' || c == '#') {
                    const std::string segment = ascii(buffer);
                    const bool slash = c == '/' || (special() && c == '\\');
                    // Dots are resolved as segments are finished. "/a/./b/../c" adds a, skips the
                    // dot, adds b, removes it and adds c: "/a/c".
                    if (isDoubleDot(segment)) {
                        shorten(url);
                        // A dot segment at the end leaves a trailing slash: "/a/b/.." gives "/a/",
                        // not "/a".
                        if (!slash) url.path.emplace_back();
                    } else if (isSingleDot(segment) && !slash) {
                        url.path.emplace_back();
                    } else if (!isSingleDot(segment)) {
                        std::string s = segment;
                        if (url.scheme == "file" && url.path.empty() && isWindowsDriveLetter(s))
                            s[1] = ':';
                        // Empty segments are kept too: "/a//b" has three segments.
                        url.path.push_back(s);
                    }
                    buffer.clear();
                    if (c == '?') {
                        url.query = "";
                        state = State::Query;
                    } else if (c == '#') {
                        url.fragment = "";
                        state = State::Fragment;
                    }
                } else {
                    // The buffer holds the segment percent-encoded, ASCII only.
                    std::string e;
                    appendEncoded(e, c, Set::Path);
                    buffer.append(e.begin(), e.end());
                }
                break;
            case State::OpaquePath:
                if (c == '?') {
                    url.query = "";
                    state = State::Query;
                } else if (c == '#') {
                    url.fragment = "";
                    state = State::Fragment;
                } else if (c == ' ') {
                    // A space is kept as it is unless it is the last character before "?" or "#":
                    // "mailto:a b #f" gives "mailto:a b%20#f".
                    const char32_t next = at(p + 1);
                    url.opaquePath += next == '?' || next == '#' ? "%20" : " ";
                } else if (c != kEof) {
                    appendEncoded(url.opaquePath, c, Set::C0);
                }
                break;
            case State::Query:
                if (c == '#' || c == kEof) {
                    const Set set = special() ? Set::SpecialQuery : Set::Query;
                    // Web sockets and schemes that are not special get UTF-8 whatever the page's
                    // code page is.
                    const bool codePage =
                        windows1252 && special() && url.scheme != "ws" && url.scheme != "wss";
                    *url.query +=
                        codePage ? encodedInWindows1252(buffer, set) : encoded(buffer, set);
                    buffer.clear();
                    if (c == '#') {
                        url.fragment = "";
                        state = State::Fragment;
                    }
                } else {
                    buffer += c;
                }
                break;
            case State::Fragment:
                // Nothing ends a fragment but the end of the input, so a further "#" is part of
                // it.
                if (c != kEof) appendEncoded(*url.fragment, c, Set::Fragment);
                break;
        }
        // Tested after the state has run. A state that stepped back at the end has moved p off the
        // end, so the loop goes round again and the next state sees the end as well.
        if (p == input.size()) break;
    }
    return url;
}

// The slash goes before each segment, so a path with no segments is empty and one empty segment is
// "/".
std::string pathname(const Url& u) {
    if (u.opaque) return u.opaquePath;
    std::string out;
    for (const std::string& s : u.path) out += '/' + s;
    return out;
}

std::string hostAndPort(const Url& u) {
    if (!u.host) return {};
    return *u.host + (u.port ? ':' + std::to_string(*u.port) : std::string());
}

// Writes the address so that it parses to the same parts again; parseUrl gives this out as href.
std::string serialize(const Url& u) {
    std::string out = u.scheme + ':';
    if (u.host) {
        out += "//";
        if (!u.username.empty() || !u.password.empty()) {
            out += u.username;
            if (!u.password.empty()) out += ':' + u.password;
            out += '@';
        }
        out += hostAndPort(u);
    } else if (!u.opaque && u.path.size() > 1 && u.path[0].empty()) {
        out += "/.";
    }
    out += pathname(u);
    if (u.query) out += '?' + *u.query;
    if (u.fragment) out += '#' + *u.fragment;
    return out;
}

std::string origin(const Url& u) {
    if (u.scheme == "blob") {
        const auto inner = parse(QString::fromStdString(pathname(u)), nullptr, false);
        if (inner && (inner->scheme == "http" || inner->scheme == "https")) return origin(*inner);
        return "null";
    }
    if (u.scheme == "file" || !isSpecial(u.scheme)) return "null";
    return u.scheme + "://" + hostAndPort(u);
}

}  // namespace

// Returns none when the input cannot be read, also when it is relative and the base is empty or
// invalid.
std::optional<UrlParts> parseUrl(const QString& input, const QString& base, bool windows1252) {
    // A base that is no address is none: an absolute input still reads.
    std::optional<Url> b;
    // The base is read as UTF-8 whatever the flag says; only the query of the input follows the
    // page's code page.
    if (!base.isEmpty()) b = parse(base, nullptr, false);
    const auto u = parse(input, b ? &*b : nullptr, windows1252);
    if (!u) return std::nullopt;
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    UrlParts parts;
    parts.href = q(serialize(*u));
    parts.origin = q(origin(*u));
    parts.protocol = q(u->scheme + ':');
    parts.username = q(u->username);
    parts.password = q(u->password);
    parts.host = q(hostAndPort(*u));
    parts.hostname = q(u->host.value_or(std::string()));
    parts.port = u->port ? QString::number(*u->port) : QString();
    parts.pathname = q(pathname(*u));
    // A bare "?" or "#" gives an empty part here, although href keeps the character.
    parts.search = u->query && !u->query->empty() ? q('?' + *u->query) : QString();
    parts.hash = u->fragment && !u->fragment->empty() ? q('#' + *u->fragment) : QString();
    return parts;
}

// An empty result can only mean failure, since an address that was read has at least a scheme and
// a colon.
QString resolveUrl(const QString& input, const QString& base, bool windows1252) {
    const auto parts = parseUrl(input, base, windows1252);
    return parts ? parts->href : QString();
}

}  // namespace zelkit::lite
