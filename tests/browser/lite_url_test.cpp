// The lite engine's address resolver (links, <base>, form actions, refresh targets) against
// the URL standard's own test data (fixtures/urltests, web-platform-tests): every entry's
// parts, or its failure.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <zelkit/engines/lite_dom_p.h>
#include <zelkit/engines/lite_url_p.h>

namespace {

QJsonArray urlTestData() {
    QFile f(QStringLiteral(ZK_FIXTURES "/urltests/urltestdata.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

TEST(LiteUrl, ResolvesEveryEntryOfTheUrlStandardsTestData) {
    const QJsonArray data = urlTestData();
    ASSERT_GT(data.size(), 800);
    int entries = 0;
    for (const QJsonValue& v : data) {
        if (!v.isObject()) continue;  // a comment
        const QJsonObject e = v.toObject();
        const QString input = e["input"].toString();
        const QString base = e["base"].toString();
        ++entries;
        const auto parts = zelkit::lite::parseUrl(input, base);
        const std::string where =
            "input " +
            QJsonDocument(QJsonArray{input, base}).toJson(QJsonDocument::Compact).toStdString();
        if (e["failure"].toBool()) {
            EXPECT_FALSE(parts.has_value()) << where << " gave " << parts->href.toStdString();
            continue;
        }
        if (!parts) {
            ADD_FAILURE() << where << " failed, expected " << e["href"].toString().toStdString();
            continue;
        }
        const std::pair<const char*, const QString*> fields[] = {
            {"href", &parts->href},         {"origin", &parts->origin},
            {"protocol", &parts->protocol}, {"username", &parts->username},
            {"password", &parts->password}, {"host", &parts->host},
            {"hostname", &parts->hostname}, {"port", &parts->port},
            {"pathname", &parts->pathname}, {"search", &parts->search},
            {"hash", &parts->hash},
        };
        for (const auto& [name, value] : fields) {
            if (!e.contains(QLatin1String(name))) continue;
            EXPECT_EQ(*value, e[QLatin1String(name)].toString()) << where << " " << name;
        }
    }
    EXPECT_EQ(entries, 891);
}

// Addresses beyond the test data.
TEST(LiteUrl, ResolvesAddressesBeyondTheTestData) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://\u00E9..com/", "http://xn--9ca..com/"},
        {"http://\u00E9\u3002\u3002com/", "http://xn--9ca..com/"},
        {"http://a..b/", "http://a..b/"},
        {"https://\u00E9.com./", "https://xn--9ca.com./"},
        {"sc://\uFEFF/", "sc://%EF%BB%BF/"},
        {"sc://a@\uFEFFb?x", "sc://a@%EF%BB%BFb?x"},
    };
    for (const auto& [input, href] : cases) {
        const auto parts = zelkit::lite::parseUrl(QString::fromUtf8(input));
        ASSERT_TRUE(parts.has_value()) << input;
        EXPECT_EQ(parts->href, href) << input;
    }
}

// A page's links through its document: a <base> of any scheme, and an address that does not
// parse given as written.
TEST(LiteUrl, LinksResolveAgainstTheDocumentsBase) {
    struct LinkCase {
        const char* base;  // <base href>, or none
        const char* href;
        const char* resolved;
    };
    const LinkCase cases[] = {
        {"myapp://host/dir/", "x?y", "myapp://host/dir/x?y"},
        {"myapp://host/dir/", "../up", "myapp://host/up"},
        {nullptr, "file:///etc/passwd", "file:///etc/passwd"},
        {nullptr, "http:/other", "http://a.test/other"},
        {nullptr, "http://a<b/", "http://a<b/"},
        {nullptr, "http://f: /c", "http://f: /c"},
        {nullptr, "http://[::%31]/", "http://[::%31]/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        QString html = "<!DOCTYPE html><head>";
        if (c.base) html += QStringLiteral("<base href=\"%1\">").arg(c.base);
        html += QStringLiteral("</head><body><a href=\"%1\">l</a>")
                    .arg(QString(c.href).toHtmlEscaped());
        const zelkit::lite::Dom dom(html, "http://a.test/page", "utf-8");
        ASSERT_EQ(dom.links().size(), 1u);
        EXPECT_EQ(dom.resolve(dom.links()[0]->attr("href")), c.resolved);
    }
}

}  // namespace
