#pragma once

#include <QString>

namespace zelkit::cli {

// The tool loads the webengine engine's library (and Qt WebEngine with it) only when a command
// uses that engine, so every other command starts without them.

// Offers the "webengine" engine to createBrowser, loaded from its library on first use.
void offerWebEngineLibrary();

// Loads the library now (once per process); false with the reason, which names the library,
// when it cannot be loaded. Loading it before the application object exists lets Qt WebEngine
// set up the application as it needs.
bool loadWebEngineLibrary(QString* reason = nullptr);

}  // namespace zelkit::cli
