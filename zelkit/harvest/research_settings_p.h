#pragma once

#include <QString>

#include <zelkit/harvest/research_settings.h>

namespace zelkit {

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
