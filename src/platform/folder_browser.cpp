#include "platform/folder_browser.h"

#include <QFileInfo>
#include <QProcess>

#include "platform/paths.h"

namespace zelkit::platform {

bool showFolderInFileBrowser(const QString& folder) {
    const QString absolute = QFileInfo(normalizePath(folder)).absoluteFilePath();
    return QProcess::startDetached("xdg-open", {absolute});
}

}  // namespace zelkit::platform
