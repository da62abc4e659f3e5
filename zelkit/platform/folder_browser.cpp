/*
 * Opens a folder in the desktop's file browser; the result tells only whether xdg-open started,
 * not whether it succeeded.
 */
#include <zelkit/platform/folder_browser_p.h>

#include <QFileInfo>
#include <QProcess>

#include <zelkit/platform/paths_p.h>

namespace zelkit::platform {

bool showFolderInFileBrowser(const QString& folder) {
    const QString absolute = QFileInfo(normalizePath(folder)).absoluteFilePath();
    return QProcess::startDetached("xdg-open", {absolute});
}

}  // namespace zelkit::platform
