// The research requests to the character, and the settings they are built from.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <zelkit/frame/error.h>
#include <zelkit/harvest/research_requests_p.h>
#include <zelkit/harvest/research_settings_p.h>
#include "support/env_scope.h"
#include "support/temp_dir.h"

using namespace zelkit;

namespace {

// Fixed hosts replace the three default addresses, so the expected requests below can be written
// out in full.
ResearchSettings localSettings() {
    ResearchSettings s = defaultResearchSettings();
    s.searchBase = "http://s.test";
    s.metaBase = "http://m.test";
    s.proxyBase = "http://10.1.2.3";
    return s;
}

}  // namespace

// The first request asks for 30 results, the second for 20 from result 20. An empty add leaves out
// its "+" as well, but "site%3A" stays even when no site follows it.
TEST(ResearchRequests, WebSearchPages) {
    const ResearchSettings s = localSettings();
    struct Row {
        QString add, site, first, second;
    } rows[] = {
        {.add = "",
         .site = "",
         .first = "http://s.test/search?hl=en&q=%22red%22+site%3A&num=30&meta=",
         .second = "http://s.test/search?hl=en&q=%22red%22+site%3A&start=20&num=20&meta="},
        {.add = "cheap",
         .site = "a.example",
         .first = "http://s.test/search?hl=en&q=%22red%22+cheap+site%3Aa.example&num=30&meta=",
         .second =
             "http://s.test/search?hl=en&q=%22red%22+cheap+site%3Aa.example&start=20&num=20&meta="},
        // Values go in as they stand: no encoding, no spaces added.
        {.add = "big shoes&x=1",
         .site = "b c",
         .first = "http://s.test/search?hl=en&q=%22red%22+big shoes&x=1+site%3Ab c&num=30&meta=",
         .second = "http://s.test/search?hl=en&q=%22red%22+big shoes&x=1+site%3Ab "
                   "c&start=20&num=20&meta="},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(research::definitionsRequest(s, "red", r.add, r.site), r.first);
        EXPECT_EQ(research::secondPageRequest(s, "red", r.add, r.site), r.second);
    }
}

TEST(ResearchRequests, MetasearchPages) {
    const ResearchSettings s = localSettings();
    EXPECT_EQ(research::dogRequest(s, "red", "", ""),
              "http://m.test/search/web?qall=&qexact=red&qany=&qnone=&qimgc=All&qimgs=All&qlang="
              "&qdomainf=Include&qdomain=");
    EXPECT_EQ(research::dogRequest(s, "red", "cheap", "a.example"),
              "http://m.test/search/web?qall=&qexact=red&qany=cheap&qnone=&qimgc=All&qimgs=All"
              "&qlang=&qdomainf=Include&qdomain=a.example");
    // Unlike the first page, which keeps an empty "qany=", the second page leaves the whole field
    // out when there is nothing to add.
    EXPECT_EQ(research::dogSecondPageRequest(s, "red", "", ""),
              "http://m.test/info.dogpl.t12.1/search/web?qsi=11&qexact=red&qdomainf=Include"
              "&qdomain=&fcoid=4&fcop=results-bottom&fpid=2");
    EXPECT_EQ(research::dogSecondPageRequest(s, "red", "cheap", "a.example"),
              "http://m.test/info.dogpl.t12.1/search/web?qsi=11&qexact=red&qany=cheap"
              "&qdomainf=Include&qdomain=a.example&fcoid=4&fcop=results-bottom&fpid=2");
}

TEST(ResearchRequests, TranslationProxy) {
    ResearchSettings s = localSettings();
    // The search address is embedded as it stands, so the request holds a second "?" and its own
    // "&" signs. It asks for 20 results and has no "meta" field.
    EXPECT_EQ(research::translatedRequest(s, "red", "", "", "fr"),
              "http://10.1.2.3/translate_c?hl=en&sl=en&tl=fr&u=http://s.test/search?hl=en&q=%22"
              "red%22+site%3A&num=20");
    EXPECT_EQ(research::translatedRequest(s, "red", "cheap", "a.example", "de"),
              "http://10.1.2.3/translate_c?hl=en&sl=en&tl=de&u=http://s.test/search?hl=en&q=%22"
              "red%22+cheap+site%3Aa.example&num=20");
    // Thirty letters and four more characters make 34, the same length as the default signature.
    // The mix shows that "_" and "-" reach the end of the request unchanged. Here the embedded
    // search is encoded, with "?" as %3F and "&" as %26.
    s.sampleSignature = QString(30, u'a') + "_-Z9";
    EXPECT_EQ(research::sampleTranslatedRequest(s),
              "http://10.1.2.3/translate_c?hl=en&sl=en&tl=es&u=http://s.test/search%3Fhl%3Den%26q%"
              "3Dmake%2Bmoney%2Bonline&prev=hp&usg=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa_-Z9");
}

// The three texts differ only in their numbers: MSIE 6.0 with NT 6.0, MSIE 6.0 with NT 5.0, and
// MSIE 7.0 with NT 7.0.
TEST(ResearchRequests, HeadersAreTheWholeTexts) {
    EXPECT_EQ(research::headerA(),
              "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 6.0; Windows NT 6.0; en-US)");
    EXPECT_EQ(research::headerB(),
              "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 6.0; Windows NT 5.0; en-US)");
    EXPECT_EQ(research::headerC(),
              "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 7.0; Windows NT 7.0; en-US)");
}

// The settings are shared by the whole program, so they are saved first and put back on the last
// line. The checks between are EXPECT ones, which carry on after a failure and still let that line
// run.
TEST(ResearchSettings, DefaultsAreValidAndBadValuesAreRefused) {
    const ResearchSettings before = researchSettings();
    const ResearchSettings d = defaultResearchSettings();
    EXPECT_EQ(d.sampleSignature.size(), 34);
    EXPECT_NO_THROW(setResearchSettings(d));

    ResearchSettings s = d;
    s.searchBase = "http://127.0.0.1:8080/";
    setResearchSettings(s);
    EXPECT_EQ(researchSettings().searchBase, "http://127.0.0.1:8080");  // trailing "/" dropped

    // Each entry breaks the address in one way: no scheme, a scheme other than http, no host, or a
    // path, query, fragment, user name or space. A lone "/" at the end is accepted above, but
    // "/path" is not.
    const QStringList badAddresses = {"",
                                      "127.0.0.1",
                                      "ftp://h.test",
                                      "http://",
                                      "http://h.test/path",
                                      "http://h.test?q=1",
                                      "http://h.test#x",
                                      "http://u:p@h.test",
                                      "http://h .test"};
    for (const QString& bad : badAddresses) {
        // The pointer to member runs every bad address through all three fields. Each try starts
        // from a fresh copy of the valid defaults, so the one changed field must be what causes
        // the throw.
        for (QString ResearchSettings::*field :
             {&ResearchSettings::searchBase, &ResearchSettings::metaBase,
              &ResearchSettings::proxyBase}) {
            ResearchSettings b = d;
            b.*field = bad;
            EXPECT_THROW(setResearchSettings(b), Error) << bad.toStdString();
        }
    }
    // Lengths 33 and 35 lie on either side of the required 34. The last two values do have 34
    // characters, so only their "+" or "=" can be the reason for refusal.
    for (const QString& bad :
         {QString(33, u'a'), QString(35, u'a'), QString(33, u'a') + "+", QString(33, u'a') + "="}) {
        ResearchSettings b = d;
        b.sampleSignature = bad;
        EXPECT_THROW(setResearchSettings(b), Error) << bad.toStdString();
    }
    // The refused copies were built from the defaults, which do not hold this address. Had any of
    // them been stored even in part, the search address could have changed, so this also shows
    // that checking comes before storing.
    EXPECT_EQ(researchSettings().searchBase, "http://127.0.0.1:8080");  // refused: unchanged
    setResearchSettings(before);
}

// A folder that can be used is returned as an absolute path. A missing one, or a path that names a
// file, gives the "zelkit" folder in the cache instead.
TEST(ResearchSettings, DownloadsGoToAWritableFolderOrTheCache) {
    zktest::TempDir dir;
    EXPECT_EQ(researchDownloadFolder(dir.path()), QFileInfo(dir.path()).absoluteFilePath());

    // Moves the cache into the temporary folder, so the fallback does not write to the user's own.
    // It has to be set before the calls that fall back, and stay alive until they are done.
    const zktest::EnvScope cache{{"XDG_CACHE_HOME", dir.file("cache").toUtf8()}};
    const QString expected = dir.file("cache") + "/zelkit";
    EXPECT_EQ(researchDownloadFolder(dir.file("missing")), expected);
    EXPECT_EQ(researchDownloadFolder(dir.write("a-file", "x")), expected);
    // Nothing in the test makes this folder itself, so the fallback has to leave a real folder
    // behind and not just return its name.
    EXPECT_TRUE(QFileInfo(expected).isDir());
}
