#pragma once

#include <QString>
#include <functional>

namespace zelkit::platform {

// Loads the library that registers an engine; false with the reason when it cannot.
using BrowserEngineLoader = std::function<bool(QString* reason)>;

// Offers an engine that a library registers once loaded, for a program that loads that library
// only when the engine is used: browserEngines() lists it at once, and createBrowser,
// webEngineUsable or loadBrowserEngine runs `load` the first time they ask for it (a failure is
// kept as the reason). The library offers its own webengine engine this way.
void offerBrowserEngine(const QString& name, BrowserEngineLoader load);

// Opens the engine library `file` (a file name without folder): from the folder the loader
// found libzelkit in, else by name through the loader's own search (its run path,
// LD_LIBRARY_PATH, the system folders); never from the current folder. False with the reason,
// which names the file and gives the loader's error. A program that holds the library's code
// itself (built from its modules) refuses: the engine library would map a second copy of it.
bool loadEngineLibrary(const QString& file, QString* reason);

}  // namespace zelkit::platform
