// A page converted piece by piece gives the text of its whole body, however the body is cut.
#include <gtest/gtest.h>

#include <QStringDecoder>

#include <zelkit/net/page_text_p.h>
#include <zelkit/platform/codepage_p.h>

namespace {

QString inPieces(const QByteArray& body, const zelkit::platform::HttpHeaders& headers,
                 qsizetype piece) {
    zelkit::PageText text;
    text.start(headers, piece == 1 ? qint64(body.size()) : -1, 200);
    for (qsizetype at = 0; at < body.size(); at += piece)
        text.take(body.constData() + at, size_t(std::min(piece, body.size() - at)));
    return text.finish();
}

TEST(PageText, GivesTheTextOfTheWholeBodyWhereverItIsCut) {
    const QByteArray bodies[] = {
        "plain ascii",
        "\xEF\xBB\xBFwith a mark, \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",
        "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks",
        "caf\xC3\xA9 then a stray \xE9 byte",
        "\xEF\xBB\xBFmark then \xFF",
        "\xE9 at the start",
        "cut short at the end \xE2\x82",
        "\xEF\xBB\xBF",
        "\xEF\xBB",
        "\xC3",
        "",
    };
    const zelkit::platform::HttpHeaders none, latin{{"content-type", "text/html; charset=latin1"}};
    // A byte-order mark names UTF-8 before any header (the text after it is UTF-8, a bad byte
    // U+FFFD, a second mark text); a charset of Latin-1 is read as windows-1252, as browsers
    // read it; without either, UTF-8 when the body is valid UTF-8, else windows-1252.
    auto reference = [](const QByteArray& body, bool latin) -> QString {
        if (body.startsWith("\xEF\xBB\xBF"))
            return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
                .decode(body.mid(3));
        return latin ? zelkit::platform::fromWindows1252(body) : zelkit::platform::decodeFile(body);
    };
    for (const QByteArray& body : bodies) {
        const QString expected = reference(body, false);
        const QString expectedLatin = reference(body, true);
        for (qsizetype piece : {1, 2, 3, 5, 1000}) {
            EXPECT_EQ(inPieces(body, none, piece), expected)
                << body.toStdString() << " / " << piece;
            EXPECT_EQ(inPieces(body, latin, piece), expectedLatin) << body.toStdString();
        }
    }
}

}  // namespace
