/*
 * Turns the raw host text of an address into its normal ASCII form, or refuses it. parseUrlHost
 * picks the path: brackets lead to the IPv6 parser, a scheme that is not special to plain
 * escaping, and the rest is percent-decoded, converted by domainToAscii and checked for forbidden
 * characters. Only then is a name whose last label is numeric read as IPv4, so that escaped or
 * full-width digits have already become plain ones. No state is kept between calls.
 */
#include <zelkit/engines/lite_url_host_p.h>

#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

// The URL standard's host parser: an IPv6 address in brackets, an opaque host of an address
// that is no web address, or a domain (IDNA, then an IPv4 address when it ends in a number).

namespace zelkit::lite {

namespace {

// Above the last code point, U+10FFFF, so it is neither a digit nor a separator and the scanning
// loops stop at it.
constexpr char32_t kEof = 0xFFFFFFFF;

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isHex(char32_t c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Only for characters that isHex accepts. Setting bit 0x20 makes a letter small: "A" is 0x41,
// becomes 0x61 and gives 10.
int hexValue(char32_t c) {
    return isDigit(c) ? int(c - '0') : int((c | 0x20) - 'a' + 10);
}

// The code points as UTF-8, a leading U+FEFF too (QString::fromUcs4 drops one).
QByteArray utf8Of(const std::u32string& s) {
    QString text;
    text.reserve(qsizetype(s.size()));
    for (const char32_t c : s) {
        // QString holds UTF-16, so a code point above U+FFFF has to be added as its two
        // surrogates.
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return text.toUtf8();
}

// "%" is not in the list, so an opaque host may keep its escapes; the list for domains adds it.
bool isForbiddenHostCodePoint(char32_t c) {
    switch (c) {
        case 0:
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

bool isForbiddenDomainCodePoint(char32_t c) {
    return isForbiddenHostCodePoint(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::optional<std::string> parseIpv6(const std::u32string& input) {
    std::array<uint16_t, 8> address{};
    int pieceIndex = 0;
    // The index just after the zero piece that "::" stands for. Pieces from here on are stored too
    // far left until the swaps below move them to the end.
    std::optional<int> compress;
    size_t p = 0;
    auto at = [&](size_t i) { return i < input.size() ? input[i] : kEof; };
    if (at(p) == ':') {
        if (at(p + 1) != ':') return std::nullopt;
        p += 2;
        compress = ++pieceIndex;
    }
    while (at(p) != kEof) {
        // More text after eight full pieces; this also keeps the index within the array.
        if (pieceIndex == 8) return std::nullopt;
        if (at(p) == ':') {
            if (compress) return std::nullopt;
            ++p;
            compress = ++pieceIndex;
            continue;
        }
        unsigned value = 0;
        int length = 0;
        // At most four digits to a piece, so value fits 16 bits. A fifth digit is neither a colon
        // nor the end and is refused below.
        while (length < 4 && isHex(at(p))) {
            value = value * 16 + unsigned(hexValue(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) return std::nullopt;
            // The digits read as hexadecimal were the first decimal number of an IPv4 tail, so
            // they are read again. The tail fills two pieces, hence the limit of 6 on the index.
            p -= size_t(length);
            if (pieceIndex > 6) return std::nullopt;
            int numbersSeen = 0;
            while (at(p) != kEof) {
                std::optional<unsigned> piece;
                if (numbersSeen > 0) {
                    if (at(p) == '.' && numbersSeen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (!isDigit(at(p))) return std::nullopt;
                while (isDigit(at(p))) {
                    const unsigned n = unsigned(at(p) - '0');
                    if (!piece)
                        piece = n;
                    else if (*piece == 0)
                        return std::nullopt;
                    else
                        piece = *piece * 10 + n;
                    if (*piece > 255) return std::nullopt;
                    ++p;
                }
                // Two decimal numbers share a piece: 1 and 2 give 1 * 0x100 + 2 = 0x102. The index
                // moves on after the second and the fourth.
                address[size_t(pieceIndex)] =
                    uint16_t(address[size_t(pieceIndex)] * 0x100 + *piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
            }
            if (numbersSeen != 4) return std::nullopt;
            break;
        }
        if (at(p) == ':') {
            ++p;
            // A single colon at the end is refused; after "1::" the second colon is still to be
            // read here, so that passes.
            if (at(p) == kEof) return std::nullopt;
        } else if (at(p) != kEof) {
            return std::nullopt;
        }
        address[size_t(pieceIndex++)] = uint16_t(value);
    }
    if (compress) {
        // Moves the pieces after "::" to the end, last one first, leaving zeros in the gap. For
        // "::1" the 1 sits at index 1 with one swap to do, and goes to index 7.
        int swaps = pieceIndex - *compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[size_t(pieceIndex)], address[size_t(*compress + swaps - 1)]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return std::nullopt;
    }
    // Written in small hexadecimal, the first longest run of two or more zero pieces as "::".
    int bestFrom = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && address[size_t(j)] == 0) ++j;
        if (j - i > bestLength) {
            bestFrom = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    std::string out = "[";
    char piece[8];
    for (int i = 0; i < 8; ++i) {
        if (i == bestFrom) {
            // After an earlier piece one colon is already written, so one more makes "::"; at the
            // start both are needed.
            out += i == 0 ? "::" : ":";
            i += bestLength - 1;
            continue;
        }
        std::snprintf(piece, sizeof piece, "%x", unsigned(address[size_t(i)]));
        out += piece;
        if (i < 7) out += ':';
    }
    return out + "]";
}

// A number of an IPv4 address: decimal, 0x hexadecimal or 0 octal. Too large a number is
// returned as 2^32 (no part of an address may be that large).
std::optional<uint64_t> ipv4Number(std::string part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    // "0x" with nothing after it counts as 0, since the loop below then has no digits to refuse.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        part.erase(0, 2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        part.erase(0, 1);
        radix = 8;
    }
    uint64_t n = 0;
    for (const char c : part) {
        // 99 is above each radix, so any other character fails the test below, as does the 8 in
        // "08".
        const int digit = isHex(char32_t(c)) ? hexValue(char32_t(c)) : 99;
        if (digit >= radix) return std::nullopt;
        // Capping at each step keeps the product far inside 64 bits, however long the number is.
        n = std::min<uint64_t>(n * uint64_t(radix) + uint64_t(digit), uint64_t(1) << 32);
    }
    return n;
}

std::vector<std::string> splitDots(const std::string& s) {
    // Starts with one empty part, so back() is valid and an empty text gives one part.
    std::vector<std::string> parts(1);
    for (const char c : s) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Decides whether a name must be an IPv4 address. One trailing dot is ignored. All digits are
// enough even if the number is malformed: "a.09" is then refused by parseIpv4 rather than kept as
// a name.
bool endsInNumber(const std::string& host) {
    std::vector<std::string> parts = splitDots(host);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string& last = parts.back();
    if (!last.empty() &&
        std::all_of(last.begin(), last.end(), [](char c) { return isDigit(char32_t(c)); }))
        return true;
    return ipv4Number(last).has_value();
}

std::optional<std::string> parseIpv4(const std::string& host) {
    std::vector<std::string> parts = splitDots(host);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<uint64_t> numbers;
    for (const std::string& p : parts) {
        const auto n = ipv4Number(p);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    if (numbers.back() >= (uint64_t(1) << (8 * (5 - numbers.size())))) return std::nullopt;
    uint64_t address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 255) + '.' +
           std::to_string((address >> 8) & 255) + '.' + std::to_string(address & 255);
}

// The domain in ASCII: small letters, and an international name in punycode by UTS #46
// (nontransitional), as QUrl::toAce writes it.
std::optional<std::string> domainToAscii(const QString& domain) {
    bool ascii = true;
    for (const QChar c : domain) ascii = ascii && c.unicode() < 0x80;
    bool punycode = false;
    for (const QString& label : domain.split('.'))
        punycode = punycode || label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive);
    // Plain ASCII names need no conversion and never reach QUrl, so its rules on names do not
    // apply to them.
    if (ascii && !punycode) return domain.toLower().toStdString();
    if (!ascii) {
        const QByteArray ace = QUrl::toAce(domain);
        if (!ace.isEmpty()) return ace.toLower().toStdString();
        // QUrl refuses an empty label ("\u00E9..com"), which is valid where lengths are not
        // checked: such a name goes label by label.
        QString dotted = domain;
        // These three full stops separate labels as "." does in international names, so they have
        // to be unified before the split.
        for (const QChar dot : {QChar(0x3002), QChar(0xFF0E), QChar(0xFF61)})
            dotted.replace(dot, '.');
        const QStringList labels = dotted.split('.');
        // With no empty label to blame, the refusal by QUrl stands.
        if (!labels.contains(QString())) return std::nullopt;
        std::string out;
        for (const QString& label : labels) {
            // Compares addresses, not texts: in "a.a" the second label equals the first but still
            // needs its dot.
            if (&label != &labels.front()) out += '.';
            if (label.isEmpty()) continue;
            const QByteArray one = QUrl::toAce(label);
            if (one.isEmpty()) return std::nullopt;
            out += one.toLower().toStdString();
        }
        return out;
    }
    // An ASCII name with punycode labels, label by label: the punycode is checked. QUrl refuses
    // "xn--" (nothing encoded), which decodes to an empty label, valid where lengths are not
    // checked.
    std::string out;
    const QStringList labels = domain.split('.');
    for (const QString& label : labels) {
        if (&label != &labels.front()) out += '.';
        if (label.isEmpty() || label.compare(QLatin1String("xn--"), Qt::CaseInsensitive) == 0) {
            out += label.toLower().toStdString();
            continue;
        }
        const QByteArray ace = QUrl::toAce(label);
        if (ace.isEmpty()) return std::nullopt;
        out += ace.toLower().toStdString();
    }
    return out;
}

}  // namespace

// Returns none for a host that is not valid. An empty host is accepted only when special is false;
// a lone "[" fails because its last character is no "]".
std::optional<std::string> parseUrlHost(const std::u32string& input, bool special) {
    if (!input.empty() && input[0] == '[') {
        if (input.back() != ']') return std::nullopt;
        return parseIpv6(input.substr(1, input.size() - 2));
    }
    // An opaque host is neither decoded nor put in small letters; only bytes outside printable
    // ASCII are escaped.
    if (!special) {
        for (const char32_t c : input)
            if (isForbiddenHostCodePoint(c)) return std::nullopt;
        // What is not printable ASCII goes percent-encoded as UTF-8.
        std::string out;
        for (const char b : utf8Of(input)) {
            const auto u = static_cast<unsigned char>(b);
            if (u >= 0x20 && u < 0x7F) {
                out += char(u);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", u);
                out += hex;
            }
        }
        return out;
    }
    // Decoding works on bytes because one character may be spread over several escapes: "%C3%A9"
    // is U+00E9. A "%" without two hex digits stays and is refused as forbidden further down.
    const QByteArray bytes = utf8Of(input);
    QByteArray decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && isHex(char32_t(bytes[i + 1])) &&
            isHex(char32_t(bytes[i + 2]))) {
            decoded +=
                char(hexValue(char32_t(bytes[i + 1])) * 16 + hexValue(char32_t(bytes[i + 2])));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    // The flag keeps a leading U+FEFF as a character, where the decoder would otherwise drop it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const auto ascii = domainToAscii(utf8.decode(decoded));
    if (!ascii || ascii->empty()) return std::nullopt;
    // Must come after decoding and conversion, which can bring forbidden characters in: "a%2Fb"
    // has turned into "a/b" by now.
    for (const char c : *ascii)
        if (isForbiddenDomainCodePoint(char32_t(static_cast<unsigned char>(c))))
            return std::nullopt;
    if (endsInNumber(*ascii)) return parseIpv4(*ascii);
    return ascii;
}

}  // namespace zelkit::lite
