#include <zelkit/harvest/research_settings_p.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#include <zelkit/frame/error.h>
#include <zelkit/platform/paths_p.h>

namespace zelkit {

namespace {

ResearchSettings& current() {
    static ResearchSettings settings = defaultResearchSettings();
    return settings;
}

bool signatureCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

void checkSignature(const QString& s) {
    const bool ok = s.size() == 34 && std::all_of(s.begin(), s.end(), signatureCharacter);
    if (!ok) {
        throw Error(ErrorCode::InvalidArgument,
                    "the sample signature must be 34 characters of letters, digits, _ and -");
    }
}

}  // namespace

ResearchSettings defaultResearchSettings() {
    ResearchSettings s;
    s.searchBase = "http://www.google.com";
    s.metaBase = "http://www.dogpile.com";
    s.proxyBase = "http://translate.google.com";
    s.sampleSignature = "I-0RFum9c913URdQw7RCPf2i3PQoHe6V8j";
    return s;
}

ResearchSettings researchSettings() {
    return current();
}

QString checkedResearchBase(const QString& address, const QString& what) {
    QString a = address;
    while (a.endsWith(u'/')) a.chop(1);
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool ok = url.isValid() && (scheme == "http" || scheme == "https") &&
                    !url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery() &&
                    !url.hasFragment() && url.userInfo().isEmpty() &&
                    !a.contains(QRegularExpression("\\s"));
    if (!ok) {
        throw Error(
            ErrorCode::InvalidArgument,
            what + " must be an http or https address of a host, without a path: " + address);
    }
    return a;
}

void setResearchSettings(const ResearchSettings& settings) {
    ResearchSettings s = settings;
    s.searchBase = checkedResearchBase(s.searchBase, "the web search engine address");
    s.metaBase = checkedResearchBase(s.metaBase, "the metasearch engine address");
    s.proxyBase = checkedResearchBase(s.proxyBase, "the translation proxy address");
    checkSignature(s.sampleSignature);
    current() = s;
}

QString researchDownloadFolder(const QString& preferred) {
    if (!preferred.isEmpty()) {
        const QFileInfo info(platform::normalizePath(preferred));
        if (info.isDir() && info.isWritable()) return info.absoluteFilePath();
    }
    const QString cache = platform::joinPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), "zelkit");
    QDir().mkpath(cache);
    return cache;
}

QString researchDownloadFolder() {
    const QString folder = current().downloadFolder;
    return researchDownloadFolder(folder.isEmpty() ? platform::libraryFolder() : folder);
}

}  // namespace zelkit
