// A page written out as it arrives gives the bytes of its whole text in the file code page,
// however the body is cut, on a file and on a device written in one piece.
#include <gtest/gtest.h>

#include <QFile>

#include <zelkit/net/page_output_p.h>
#include <zelkit/net/page_text_p.h>
#include <zelkit/platform/codepage_p.h>

#include "support/long_page.h"
#include "support/temp_dir.h"

using zelkit::platform::CodePage;
using zelkit::platform::HttpHeaders;

namespace {

// A device that cannot seek, as a pipe: keeps what it is given.
class Sequential : public QIODevice {
  public:
    Sequential() { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    QByteArray bytes;
    int writes = 0;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        ++writes;
        bytes.append(data, size);
        return size;
    }
};

struct CodePageScope {
    CodePage page = zelkit::platform::fileCodePage();
    ~CodePageScope() { zelkit::platform::setFileCodePage(page); }
};

template <class Sink>
void feed(Sink& sink, const QByteArray& body, const HttpHeaders& headers, qsizetype piece) {
    sink.start(headers, piece == 1 ? qint64(body.size()) : -1, 200);
    for (qsizetype at = 0; at < body.size(); at += piece)
        sink.take(body.constData() + at, size_t(std::min(piece, body.size() - at)));
}

// What fetching the page as text and writing that text out gives.
QByteArray throughText(const QByteArray& body, const HttpHeaders& headers, qsizetype piece) {
    zelkit::PageText text;
    feed(text, body, headers, piece);
    return zelkit::platform::encodeForFile(text.finish());
}

QByteArray toSequential(const QByteArray& body, const HttpHeaders& headers, qsizetype piece) {
    Sequential device;
    zelkit::PageOutput output(device, false);
    feed(output, body, headers, piece);
    EXPECT_EQ(device.writes, 0) << "nothing before the page is complete";
    EXPECT_TRUE(output.finish());
    return device.bytes;
}

// Into a file that already holds a line, opened for writing only (a rewrite reads it back
// through a descriptor of its own): the page follows the line.
QByteArray toFile(const QString& path, const QByteArray& body, const HttpHeaders& headers,
                  qsizetype piece) {
    const QByteArray before = "kept\n";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(before);
        zelkit::PageOutput output(f, false);
        feed(output, body, headers, piece);
        EXPECT_TRUE(output.finish());
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith(before));
    return all.mid(before.size());
}

TEST(PageOutput, WritesTheBytesOfTheTextWhereverTheBodyIsCut) {
    const QByteArray mixed =
        zktest::longPage("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 text ", 3000);
    const QByteArray bodies[] = {
        "plain ascii",
        "\xEF\xBB\xBFwith a mark, \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",
        "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks",
        "caf\xC3\xA9 then a stray \xE9 byte",
        "\xEF\xBB\xBFmark then \xFF",
        "\xE9 at the start",
        "cut short at the end \xE2\x82",
        "\xC0\x80 overlong, \xED\xA0\x80 a surrogate, \xF4\x90\x80\x80 past the last",
        "\xF0\x80\x80"
        "A \xE2\x82"
        "A \x80 \xF8\x88\x80\x80\x80 \xEF\xBF\xBE noncharacter",
        "\xEF\xBB\xBF",
        "\xEF\xBB",
        "\xC3",
        "",
        // UTF-16 by its mark, a pair of surrogates included, and an odd byte at the end.
        QByteArray("\xFF\xFEh\0i\0=\xD8\0\xDE!\0x", 13),
        QByteArray("\xFE\xFF\0h\xD8=\xDE\0\0!", 10),
        mixed,
        mixed + "\xE9 late",
        mixed.left(2500) + "\xFF" + mixed.mid(2500),
        "\x93 early " + mixed,
        zktest::longPage("ascii only ", 4000) + "\x93 late",
    };
    const HttpHeaders none, utf8{{"Content-Type", "text/html; charset=utf-8"}},
        latin{{"content-type", "text/html; charset=latin1"}},
        sjis{{"Content-Type", "text/html; charset=shift_jis"}};
    CodePageScope restore;
    zktest::TempDir dir;
    const QString path = dir.file("page.txt");
    for (const CodePage page : {CodePage::Utf8, CodePage::Windows1252}) {
        zelkit::platform::setFileCodePage(page);
        for (const QByteArray& body : bodies) {
            for (const HttpHeaders& headers : {none, utf8, latin, sjis}) {
                for (qsizetype piece : {1, 2, 3, 5, 1000, 1 << 20}) {
                    const QByteArray expected = throughText(body, headers, piece);
                    const std::string what = body.left(40).toHex().toStdString() + " / " +
                                             (headers.empty() ? "" : headers[0].second.data()) +
                                             " / " + std::to_string(piece) + " / " +
                                             (page == CodePage::Utf8 ? "utf-8" : "1252");
                    EXPECT_EQ(toSequential(body, headers, piece), expected) << what;
                    EXPECT_EQ(toFile(path, body, headers, piece), expected) << what;
                }
            }
        }
    }
}

TEST(PageOutput, TakesBackWhatItWroteAndRefusesAnErrorStatus) {
    zktest::TempDir dir;
    const QString path = dir.write("page.txt", "kept\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    {
        zelkit::PageOutput output(f, false);
        // Written as it arrives, in blocks of 256 KB.
        const QByteArray body = zktest::longPage("caf\xC3\xA9 ", 600000);
        feed(output, body, {}, 4096);
        f.flush();
        EXPECT_GT(QFileInfo(path).size(), 256 * 1024);
        output.undo();  // a failed transfer
    }
    {
        zelkit::PageOutput output(f, true);
        output.start({}, -1, 404);
        output.take("not here", 8);
        EXPECT_TRUE(output.finish());
    }
    f.close();
    EXPECT_EQ(dir.read("page.txt"), "kept\n");

    // A second answer (after a redirect) replaces what the first one wrote.
    Sequential device;
    zelkit::PageOutput output(device, false);
    output.start({}, -1, 200);
    output.take("first", 5);
    output.start({}, -1, 200);
    output.take("second", 6);
    EXPECT_TRUE(output.finish());
    EXPECT_EQ(device.bytes, "second");
}

}  // namespace
