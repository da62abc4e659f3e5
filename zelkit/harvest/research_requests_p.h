#pragma once

#include <QString>

#include <zelkit/harvest/research_settings_p.h>

namespace zelkit {

// The search requests of zWebArticleGenerator. Every value is inserted as it stands: nothing
// is URL-encoded, so a caller passes terms the way the engines expect them ("make+money").
namespace research {

// The request headers handed whole to the browser's Navigate2.
QString headerA();
QString headerB();
QString headerC();

// The term part: "%22+" ADDITIONAL "+site%3A" with an additional term, else "%22+site%3A".
QString termPart(const QString& sAdditionalTerm);

// The web search request, first results page (30 results).
QString definitionsRequest(const ResearchSettings& s, const QString& sTerm,
                           const QString& sAdditionalTerm, const QString& sSite);
// The web search request, second results page (results 21 on).
QString secondPageRequest(const ResearchSettings& s, const QString& sTerm,
                          const QString& sAdditionalTerm, const QString& sSite);
// The metasearch request, first results page.
QString dogRequest(const ResearchSettings& s, const QString& sTerm, const QString& sAdditionalTerm,
                   const QString& sSite);
// The metasearch request, second results page.
QString dogSecondPageRequest(const ResearchSettings& s, const QString& sTerm,
                             const QString& sAdditionalTerm, const QString& sSite);
// The translation proxy request for the web search of the term, translated to sToLanguage.
QString translatedRequest(const ResearchSettings& s, const QString& sTerm,
                          const QString& sAdditionalTerm, const QString& sSite,
                          const QString& sToLanguage);
// The fixed sample translation request, signed with the settings' sample signature.
QString sampleTranslatedRequest(const ResearchSettings& s);

}  // namespace research

}  // namespace zelkit
