#pragma once

#include <QString>

namespace zelkit::platform {

// Starts the desktop's file browser on a folder: "xdg-open" with the folder as
// its one argument, detached, never through a shell. The folder is made
// absolute first so it can never be taken for an option. False when the
// program could not be started.
bool showFolderInFileBrowser(const QString& folder);

}  // namespace zelkit::platform
