#pragma once

#include <QString>

#include "cli.h"

namespace zelkit {
class zBrowser;
}

namespace zelkit::cli {

// Saves the form values file of the page loaded in `browser` to `file`; prints why on stderr
// and returns 1 when nothing could be saved, else 0.
int saveFormValuesTo(zBrowser& browser, const QString& file, Io& io);

}  // namespace zelkit::cli
