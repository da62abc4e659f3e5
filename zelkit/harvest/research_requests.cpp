#include <zelkit/harvest/research_requests_p.h>

namespace zelkit::research {

namespace {

// The web search up to and including the site restriction; the pages differ only after it.
QString searchUpToSite(const ResearchSettings& s, const QString& sTerm,
                       const QString& sAdditionalTerm, const QString& sSite) {
    return s.searchBase + "/search?hl=en&q=%22" + sTerm + termPart(sAdditionalTerm) + sSite;
}

}  // namespace

QString headerA() {
    return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 6.0; Windows NT 6.0; en-US)";
}
QString headerB() {
    return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 6.0; Windows NT 5.0; en-US)";
}
QString headerC() {
    return "User-Agent:User-Agent:Mozilla/5.0 (compatible; MSIE 7.0; Windows NT 7.0; en-US)";
}

QString termPart(const QString& sAdditionalTerm) {
    if (sAdditionalTerm.isEmpty()) return "%22+site%3A";
    return "%22+" + sAdditionalTerm + "+site%3A";
}

QString definitionsRequest(const ResearchSettings& s, const QString& sTerm,
                           const QString& sAdditionalTerm, const QString& sSite) {
    return searchUpToSite(s, sTerm, sAdditionalTerm, sSite) + "&num=30&meta=";
}

QString secondPageRequest(const ResearchSettings& s, const QString& sTerm,
                          const QString& sAdditionalTerm, const QString& sSite) {
    return searchUpToSite(s, sTerm, sAdditionalTerm, sSite) + "&start=20&num=20&meta=";
}

QString dogRequest(const ResearchSettings& s, const QString& sTerm, const QString& sAdditionalTerm,
                   const QString& sSite) {
    const QString rest = "&qnone=&qimgc=All&qimgs=All&qlang=&qdomainf=Include&qdomain=";
    QString url = s.metaBase + "/search/web?qall=&qexact=" + sTerm;
    url += sAdditionalTerm.isEmpty() ? "&qany=" + rest : "&qany=" + sAdditionalTerm + rest;
    return url + sSite;
}

QString dogSecondPageRequest(const ResearchSettings& s, const QString& sTerm,
                             const QString& sAdditionalTerm, const QString& sSite) {
    QString url = s.metaBase + "/info.dogpl.t12.1/search/web?qsi=11&qexact=" + sTerm;
    if (!sAdditionalTerm.isEmpty()) url += "&qany=" + sAdditionalTerm;
    return url + "&qdomainf=Include&qdomain=" + sSite + "&fcoid=4&fcop=results-bottom&fpid=2";
}

QString translatedRequest(const ResearchSettings& s, const QString& sTerm,
                          const QString& sAdditionalTerm, const QString& sSite,
                          const QString& sToLanguage) {
    // The search request rides along as plain text: its own parameters become the proxy's.
    return s.proxyBase + "/translate_c?hl=en&sl=en&tl=" + sToLanguage +
           "&u=" + searchUpToSite(s, sTerm, sAdditionalTerm, sSite) + "&num=20";
}

QString sampleTranslatedRequest(const ResearchSettings& s) {
    return s.proxyBase + "/translate_c?hl=en&sl=en&tl=es&u=" + s.searchBase +
           "/search%3Fhl%3Den%26q%3Dmake%2Bmoney%2Bonline&prev=hp&usg=" + s.sampleSignature;
}

}  // namespace zelkit::research
