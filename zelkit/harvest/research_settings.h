#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>

namespace zelkit {

/// Where zWebArticleGenerator sends its requests and writes its downloads: one set for the whole
/// process, which a host changes to send research through its own search site or proxy.
///
/// Threads: one setting of the process; set it before research starts, on the thread the
/// controls run on.
struct ResearchSettings {
    /// The web search engine: scheme and host (with an optional port), no path.
    QString searchBase;
    /// The metasearch engine, as searchBase.
    QString metaBase;
    /// The translation proxy, as searchBase.
    QString proxyBase;
    /// The signature value of the sample translation request: 34 characters of the URL-safe
    /// base64 alphabet (letters, digits, "_" and "-").
    QString sampleSignature;
    /// The folder the downloads are written to; empty: the folder that holds the library. A
    /// folder that cannot be written is replaced by the user's cache folder for the library.
    QString downloadFolder;
};

/// The settings in force.
ZELKIT_EXPORT ResearchSettings researchSettings();
/// Replaces the settings after checking them; a bad address or signature is the
/// invalid-argument error and leaves the settings as they were. A trailing "/" of an address
/// is dropped.
ZELKIT_EXPORT void setResearchSettings(const ResearchSettings& settings);

}  // namespace zelkit
