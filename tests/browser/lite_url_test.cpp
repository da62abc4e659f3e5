// The lite engine's address resolver (links, <base>, form actions, refresh targets) against
// the URL standard's own test data (fixtures/urltests, web-platform-tests): every entry's
// parts, or its failure.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <zelkit/engines/lite_url_p.h>

namespace {

// Entries lite does not pass, each with its reason (input as the data writes it).
const QSet<QString> kNotPassed = {};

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
        if (kNotPassed.contains(input)) continue;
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

}  // namespace
