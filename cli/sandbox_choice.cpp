#include "sandbox_choice.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <ostream>

namespace zelkit::cli {

void applySandboxChoice(bool noSandbox, std::ostream& err) {
    if (noSandbox) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0 && !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        err << "zelkit: warning: Chromium runs as root without its sandbox (--no-sandbox or "
               "QTWEBENGINE_DISABLE_SANDBOX): the pages it loads are not kept from the system\n";
        err.flush();
    }
}

}  // namespace zelkit::cli
