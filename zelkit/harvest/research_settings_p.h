#pragma once

#include <QString>

#include <zelkit/platform/private_export_p.h>

namespace zelkit {

// Where zWebArticleGenerator sends its requests and writes its downloads. One set for the
// whole process; hosts and tests change it with setResearchSettings.
struct ResearchSettings {
    // The web search engine, the metasearch engine and the translation proxy: scheme and
    // host (with an optional port), no path.
    QString searchBase;
    QString metaBase;
    QString proxyBase;
    // The signature value of the sample translation request: 34 characters of the URL-safe
    // base64 alphabet (letters, digits, "_" and "-").
    QString sampleSignature;
    // The folder the downloads are written to; empty: the folder that holds the library.
    // A folder that cannot be written is replaced by the user's cache folder for the library.
    QString downloadFolder;
};

// The settings in force.
ZELKIT_PRIVATE_EXPORT ResearchSettings researchSettings();
// Replaces the settings after checking them; a bad address or signature is the
// invalid-argument error and leaves the settings as they were. A trailing "/" of an
// address is dropped.
ZELKIT_PRIVATE_EXPORT void setResearchSettings(const ResearchSettings& settings);
// The built-in settings.
ResearchSettings defaultResearchSettings();

// The address as the requests use it (trailing "/" dropped); the invalid-argument error
// names `what` when it is not an http or https address of a host without path or query.
QString checkedResearchBase(const QString& address, const QString& what);

// The folder downloads go to when `preferred` is wanted: `preferred` itself when it is a
// writable folder, else "zelkit" in the user's cache folder (created when missing).
QString researchDownloadFolder(const QString& preferred);
// The folder the research downloads of this process go to, by the settings.
QString researchDownloadFolder();

}  // namespace zelkit
