#include "harvest/snippet_pipeline.h"

#include "extract/zparser.h"
#include "frame/error.h"
#include "frame/text_helpers.h"
#include "frame/text_search.h"
#include "frame/variant.h"
#include "harvest/results_list.h"

namespace zelkit {

namespace {

SnippetSiteNames& siteNames() {
    static SnippetSiteNames names = defaultSnippetSiteNames();
    return names;
}

// Every replacement of the pipeline ignores case.
QString rep(const QString& s, const QString& find, const QString& with = {}) {
    return ReplaceAll(s, find, with, Compare::Text);
}

// The phrases are lower case; the snippet is searched through a lower-cased copy.
bool has(const QString& s, const QString& phrase) {
    return lowerSameLength(s).contains(phrase);
}

struct Steps {
    bool strongAndQuotes, firstSentence, dropGreaterFirst, rejectSemicolon, dropGreaterLast,
        secondCharTest, rejectColon, rejectArticlesOn, rejectFinalSpaceStop, fullStop;
    int minLength, maxLength, minItemLength;  // 0: no limit
};

Steps stepsOf(SnippetProfile p) {
    switch (p) {
        case SnippetProfile::ProfileContentList:
            return {true, false, true, false, true, false, true, true, false, true, 0, 0, 0};
        case SnippetProfile::ProfileBrowserPage:
            return {false, true, false, false, false, true, false, false, true, false, 80, 150, 70};
        case SnippetProfile::ProfileFetchedPage:
            return {true, true, true, true, true, true, true, false, true, true, 40, 150, 40};
    }
    return stepsOf(SnippetProfile::ProfileContentList);
}

const char16_t kCrLf[] = u"\r\n";

}  // namespace

SnippetSiteNames defaultSnippetSiteNames() {
    return {{"goarticles.com", "articlealley.com", "isnare.com"}, "youtube.com"};
}

SnippetSiteNames snippetSiteNames() {
    return siteNames();
}

void setSnippetSiteNames(const SnippetSiteNames& names) {
    if (names.articleDirectories.size() != 3) {
        throw Error(ErrorCode::InvalidArgument, "three article directory names are needed");
    }
    siteNames() = names;
}

CleanedSnippet CleanSnippet(zParser& extractor, SnippetProfile profile) {
    const Steps st = stepsOf(profile);
    const CleanedSnippet rejected;

    // 1. Raw markup, worked on the extractor's text in place.
    auto inPlace = [&](const QString& find, const QString& with) {
        extractor.setExtractedText(rep(variantText(extractor.ExtractedText()), find, with));
    };
    inPlace("<b>", {});
    inPlace("</b>", {});
    inPlace("<br>", {});
    inPlace("<em>", QString::fromUtf16(kCrLf));
    inPlace("</em>", QString::fromUtf16(kCrLf));
    inPlace("  ", " ");
    if (st.strongAndQuotes) {
        inPlace("<strong>", {});
        inPlace("</strong>", {});
        inPlace("\"", {});
    }

    // 2. The snippet is the text without its last character.
    QString s = variantText(extractor.ExtractedText());
    s.chop(1);

    // 3. First sentence.
    if (st.firstSentence) {
        if (s.size() >= 15) {
            const QString dots = mid(s, 13, 3);
            if (dots == "..." || dots == ".. ") s = mid(s, 16);
        }
        if (const qsizetype p = find(5, s, ".")) s = mid(s, 1, p);
    }

    // 4. Entities, mis-decoded characters and names.
    if (st.dropGreaterFirst) s = rep(s, ">");
    for (const char* junk :
         {"&quot", "\xC3\xA2\xE2\x82\xAC\xC5\x93", "&#39;", "\xC3\xAF\xC2\xBE\xE2\x80\x93",
          "\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2", "&middot", "\xC3\xA2\xE2\x82\xAC\xE2\x80\x9C",
          "&quot;", "&quot", "<em>", "</em>", "span class", "<cite>", "&amp;", "ezinearticles",
          "ezinearticle", "articlesbase", "article by", "written by"}) {
        s = rep(s, QString::fromUtf8(junk));
    }
    s = rep(s, " - ", ": ");
    s = rep(s, " -", ": ");
    s = rep(s, "- ", ": ");
    s = rep(s, "-", " ");
    s = rep(s, ",.", ".");
    s = rep(s, "<wbr>");
    s = rep(s, "In this article", "Here");
    s = rep(s, "  ", " ");

    // 5. First rejection.
    if (has(s, "by :")) return rejected;
    if (st.rejectSemicolon && has(s, ";")) return rejected;

    // 6. Punctuation and markup remnants.
    s = rep(s, " : ", ": ");
    s = rep(s, " ; ", " ");
    s = rep(s, " , ", ", ");
    s = rep(s, "&lt;");
    s = rep(s, "&lt;");
    for (const char* junk : {";/p", "/p", "&gt;", "br /", "Br /", "a target =", "a target=", ";;",
                             ";_blank;", "_blank"}) {
        s = rep(s, QString::fromLatin1(junk));
    }
    if (st.dropGreaterLast) s = rep(s, ">");
    if (st.secondCharTest && s.size() >= 2 && (s[1] == u')' || s[1] == u':' || s[1] == u'-')) {
        return rejected;
    }

    // 7. Phrase blacklist.
    const QString lower = lowerSameLength(s);
    for (const char* phrase : {"displaying results",
                               "yahoo answer",
                               "yahoo! answer",
                               "suck",
                               "dead",
                               "sex",
                               "porn",
                               "fuck",
                               "click here",
                               "for more info",
                               "visit this site",
                               "visit http",
                               "visit www",
                               "visit the following",
                               "go to this site",
                               "go to http",
                               "go to www",
                               "go to the following",
                               "article tags:",
                               "by:",
                               "print this article"}) {
        if (lower.contains(QLatin1String(phrase))) return rejected;
    }
    if (st.rejectColon && lower.contains(u':')) return rejected;
    if (lower.contains(QLatin1String("my name is")) || lower.contains(QLatin1String("href=")) ||
        lower.contains(QLatin1String("comments for"))) {
        return rejected;
    }
    if (st.rejectArticlesOn && lower.contains(QLatin1String("articles on"))) return rejected;
    for (const QString& phrase :
         {QStringLiteral("published:"), QStringLiteral(u"\u00B7"),
          QStringLiteral("this article is all about"),
          QStringLiteral("xomba is an online community"), QStringLiteral("onmousedown=")}) {
        if (lower.contains(phrase)) return rejected;
    }

    // 8. Site names and words.
    const SnippetSiteNames& names = siteNames();
    for (const QString& site : names.articleDirectories) s = rep(s, site, "- Article");
    s = rep(s, names.videoSite, "Video Site");
    s = rep(s, "read", "watch");
    s = rep(s, QString::fromUtf16(kCrLf));

    // 9. Length window.
    if (st.minLength && (s.size() < st.minLength || s.size() > st.maxLength)) return rejected;

    // 10. Leading characters, each tested once in this order.
    for (const char16_t c : {u' ', u';', u'.', u':', u')', u'(', u'$', u'='}) {
        if (s.startsWith(QChar(c))) s.remove(0, 1);
    }

    // 11. Leading and trailing rejections (case-sensitive).
    if (s.startsWith(u'1') || s.startsWith(QLatin1String("tags:")) ||
        s.startsWith(QLatin1String("tags :")) || s.startsWith(QLatin1String(" tags:"))) {
        return rejected;
    }
    if (st.rejectFinalSpaceStop && s.endsWith(QLatin1String(" ."))) return rejected;
    if (s.startsWith(u'.') || s.startsWith(QLatin1String(" ."))) return rejected;

    // 12. Capitalise the first character.
    if (!s.isEmpty()) s[0] = upperSameLength(s.left(1))[0];

    return {true, s};
}

bool AcceptSnippet(SnippetOwner owner, const QString& snippet, SnippetProfile profile) {
    const Steps st = stepsOf(profile);

    // 13. Duplicate scan. Where a full stop is appended later, the item an
    // earlier copy of this snippet produced carries that full stop, so it
    // counts as equal too.
    QString withStop;
    if (st.fullStop && !snippet.endsWith(u'.')) withStop = snippet + ".";
    if (owner.results.scanForDuplicate(snippet, withStop)) return false;

    // 14. Host hook.
    owner.newValue = QString("");
    owner.BeforeAddingItem(snippet, owner.newValue);
    QString item;
    if (owner.newValue.isEmpty()) {
        item = snippet;
    } else if (owner.newValue == "skip") {
        return false;
    } else {
        item = owner.newValue;
    }

    // 15. Minimum length.
    if (st.minItemLength && item.size() < st.minItemLength) return false;

    // 16. Full stop.
    if (st.fullStop && !item.endsWith(u'.')) item += ".";

    // 17. Append as the current item.
    owner.results.appendAndSelect(item);
    return true;
}

}  // namespace zelkit
