#pragma once

#include <iosfwd>

namespace zelkit::cli {

// Chromium's sandbox goes off only when the user asks for it: with --no-sandbox (`noSandbox`)
// or QTWEBENGINE_DISABLE_SANDBOX=1 set beforehand. As root, where the sandbox cannot start,
// the webengine engine refuses to run without that word; given it, the tool says in one line
// on `err` that Chromium runs unconfined. Called before Qt WebEngine is loaded.
void applySandboxChoice(bool noSandbox, std::ostream& err);

}  // namespace zelkit::cli
