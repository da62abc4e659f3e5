#include <zelkit/harvest/snippet_pipeline_p.h>

#include <zelkit/extract/zparser.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/frame/variant.h>
#include <zelkit/harvest/results_list.h>

#include <vector>

namespace zelkit {

namespace {

SnippetSiteNames& siteNames() {
    static SnippetSiteNames names = defaultSnippetSiteNames();
    return names;
}

// Case folding one UTF-16 unit at a time, as the case-insensitive search compares.
QString foldCase(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        o[i] =
            c < 128 ? QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : in[i].toCaseFolded();
    }
    return out;
}

// The snippet while it is cleaned. Every replacement ignores case. Most of the
// pipeline's texts are absent from any one snippet, so each replacement first
// looks for its text in a case-folded copy (a plain, fast search that finds
// exactly what the case-insensitive one finds) and only then replaces.
class Working {
  public:
    explicit Working(QString s = {}) : s_(std::move(s)) {}
    const QString& text() const { return s_; }
    void set(QString s) {
        s_ = std::move(s);
        foldedValid_ = false;
    }
    void rep(const QString& find, const QString& with = {}) {
        if (find.isEmpty() || !folded().contains(foldCase(find))) return;
        set(ReplaceAll(s_, find, with, Compare::Text));
    }

  private:
    const QString& folded() {
        if (!foldedValid_) {
            folded_ = foldCase(s_);
            foldedValid_ = true;
        }
        return folded_;
    }
    QString s_, folded_;
    bool foldedValid_ = false;
};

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

// Removed in step 4, in this order. The four mis-decoded texts are the UTF-8
// bytes of U+201C, U+FF96, U+2019 and U+2013 read as Windows-1252.
const QStringList& entityJunk() {
    static const QStringList list = {"&quot",
                                     QStringLiteral(u"\u00E2\u20AC\u0153"),
                                     "&#39;",
                                     QStringLiteral(u"\u00EF\u00BE\u2013"),
                                     QStringLiteral(u"\u00E2\u20AC\u2122"),
                                     "&middot",
                                     QStringLiteral(u"\u00E2\u20AC\u201C"),
                                     "&quot;",
                                     "&quot",
                                     "<em>",
                                     "</em>",
                                     "span class",
                                     "<cite>",
                                     "&amp;",
                                     "ezinearticles",
                                     "ezinearticle",
                                     "articlesbase",
                                     "article by",
                                     "written by"};
    return list;
}

// Removed in step 6 after the spaced punctuation and the two "&lt;" passes.
const QStringList& markupJunk() {
    static const QStringList list = {";/p",        "/p",        "&gt;", "br /",     "Br /",
                                     "a target =", "a target=", ";;",   ";_blank;", "_blank"};
    return list;
}

struct Phrase {
    QString text;
    enum { Always, WithColonRule, WithArticlesOnRule } only;
};

// The phrase blacklist of step 7, in its order.
const std::vector<Phrase>& blacklist() {
    static const std::vector<Phrase> list = [] {
        std::vector<Phrase> v;
        for (const char* p : {"displaying results",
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
            v.push_back({QString::fromLatin1(p), Phrase::Always});
        }
        v.push_back({":", Phrase::WithColonRule});
        for (const char* p : {"my name is", "href=", "comments for"}) {
            v.push_back({QString::fromLatin1(p), Phrase::Always});
        }
        v.push_back({"articles on", Phrase::WithArticlesOnRule});
        for (const QString& p :
             {QString("published:"), QStringLiteral(u"\u00B7"),
              QString("this article is all about"), QString("xomba is an online community"),
              QString("onmousedown=")}) {
            v.push_back({p, Phrase::Always});
        }
        return v;
    }();
    return list;
}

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
    Working raw(variantText(extractor.ExtractedText()));
    auto inPlace = [&](const QString& find, const QString& with) {
        raw.rep(find, with);
        extractor.setExtractedText(raw.text());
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
    QString first = variantText(extractor.ExtractedText());
    first.chop(1);
    Working w(first);

    // 3. First sentence.
    if (st.firstSentence) {
        QString s = w.text();
        if (s.size() >= 15) {
            const QString dots = mid(s, 13, 3);
            if (dots == "..." || dots == ".. ") s = mid(s, 16);
        }
        if (const qsizetype p = find(5, s, ".")) s = mid(s, 1, p);
        w.set(s);
    }

    // 4. Entities, mis-decoded characters and names.
    if (st.dropGreaterFirst) w.rep(">");
    for (const QString& junk : entityJunk()) w.rep(junk);
    w.rep(" - ", ": ");
    w.rep(" -", ": ");
    w.rep("- ", ": ");
    w.rep("-", " ");
    w.rep(",.", ".");
    w.rep("<wbr>");
    w.rep("In this article", "Here");
    w.rep("  ", " ");

    // 5. First rejection.
    if (has(w.text(), "by :")) return rejected;
    if (st.rejectSemicolon && has(w.text(), ";")) return rejected;

    // 6. Punctuation and markup remnants.
    w.rep(" : ", ": ");
    w.rep(" ; ", " ");
    w.rep(" , ", ", ");
    w.rep("&lt;");
    w.rep("&lt;");
    for (const QString& junk : markupJunk()) w.rep(junk);
    if (st.dropGreaterLast) w.rep(">");
    if (st.secondCharTest && w.text().size() >= 2 &&
        (w.text()[1] == u')' || w.text()[1] == u':' || w.text()[1] == u'-')) {
        return rejected;
    }

    // 7. Phrase blacklist, tested in order (a phrase inside a longer word counts).
    const QString lower = lowerSameLength(w.text());
    for (const Phrase& ph : blacklist()) {
        if (ph.only == Phrase::WithColonRule && !st.rejectColon) continue;
        if (ph.only == Phrase::WithArticlesOnRule && !st.rejectArticlesOn) continue;
        if (lower.contains(ph.text)) return rejected;
    }

    // 8. Site names and words.
    const SnippetSiteNames& names = siteNames();
    for (const QString& site : names.articleDirectories) w.rep(site, "- Article");
    w.rep(names.videoSite, "Video Site");
    w.rep("read", "watch");
    w.rep(QString::fromUtf16(kCrLf));
    QString s = w.text();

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
