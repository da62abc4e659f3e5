#pragma once

#include <QString>
#include <functional>

namespace zelkit::platform {

// Loads the library that registers an engine; false with the reason when it cannot.
using BrowserEngineLoader = std::function<bool(QString* reason)>;

// Offers an engine that a library registers once loaded, for a program that loads that library
// only when the engine is used: browserEngines() lists it at once, and createBrowser or
// webEngineUsable runs `load` the first time they ask for it (a failure is kept as the reason).
void offerBrowserEngine(const QString& name, BrowserEngineLoader load);

}  // namespace zelkit::platform
