/*
 * Backs a document editor's file work with dialogs, load and save calls, folder copying and folder
 * listing. The save and load calls run through withPath, which takes the caller's path or asks
 * chooseFile for one, runs the operation, and on success passes a dialog's path to documentChosen
 * to update the state in Private. XCopy prepares the destination and hands over to the recursive
 * xcopy, which passes a guarded path and a chain of open folders down the tree so that links
 * cannot make it run in circles. The listing calls give each name they find to an AddItem
 * callback, which the ListModel overloads supply themselves.
 */
#include <zelkit/files/zfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <deque>

#include <zelkit/files/file_attributes_p.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/persisted_property_p.h>
#include <zelkit/frame/text_file_p.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/frame/variant.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/folder_browser_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/staged_file_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zFile)

namespace {

// applicationDirPath needs a live application object, so without one the current folder serves as
// the starting folder for dialogs.
QString applicationFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// Both separators count because callers test paths that have not been normalised. An empty path
// gives false.
bool endsWithSeparator(const QString& p) {
    return p.endsWith('/') || p.endsWith('\\');
}

// A copy path always names a folder, with or without its trailing separator,
// so that names can be appended to it ("" stays the current folder). Read as a
// bare pattern prefix, "src" would copy nothing and "dst" would glue names
// onto it beside the destination.
QString copyFolderForm(const QString& path) {
    // Normalising comes first because the next test looks for '/' alone.
    QString p = platform::normalizePath(path);
    if (!p.isEmpty() && !p.endsWith('/')) p += '/';
    return p;
}

// Qt returns an empty string when the path does not exist, so callers must treat empty as "no real
// path" rather than as a match.
QString canonical(const QString& path) {
    return QFileInfo(platform::normalizePath(path)).canonicalFilePath();
}

// Both arguments must be canonical, since the comparison is plain text. The added '/' keeps
// "/a/bc" from counting as inside "/a/b", and a folder that already ends in '/', such as the root,
// does not get a second one. An empty argument on either side gives false.
bool sameOrInside(const QString& folder, const QString& path) {
    return !folder.isEmpty() && !path.isEmpty() &&
           (path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/'));
}

// True when the file can be opened for reading. Only regular files count: a
// folder cannot be read, and a pipe would block the caller.
bool canRead(const QString& path) {
    const QString p = platform::normalizePath(path);
    if (p.isEmpty() || !QFileInfo(p).isFile()) return false;
    QFile f(p);
    return f.open(QIODevice::ReadOnly);
}

// Copies one regular file in blocks; the destination is replaced only once the
// whole copy was written, so a failed copy leaves the old one intact. A
// destination its owner may not write is refused, as the platform's copy does.
bool copyOneFile(const QString& from, const QString& to) {
    const QFileInfo source(from);
    if (!source.isFile()) return false;
    const QFileInfo target(to);
    if (target.exists() && (!target.isFile() || !target.isWritable())) return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    platform::StagedFile out(to, to + ".XXXXXX");
    if (!out.open()) return false;
    char buffer[65536];
    for (;;) {
        // A result of 0 is the end of the file and a negative one is a read error. An empty source
        // leaves the loop at once and is committed as an empty file.
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) return false;  // the partial copy is dropped
        if (got == 0) break;
        if (!out.write(buffer, size_t(got))) return false;
    }
    if (!out.commit()) return false;
    // Set after the commit, when the new file stands under its final name. The result is not
    // checked, so a file system that refuses the permissions does not turn a finished copy into a
    // failure.
    QFile::setPermissions(to, source.permissions());
    return true;
}

}  // namespace

struct zFile::Private {
    QVariant extension;
    // Path of the current document, empty after NewFile.
    QString lblPath;
    bool isNew = true;
    bool isModified = false;
    int width = 240;
    int height = 240;
};

// Private must exist before InitProperties runs, because that writes through d. Being called from
// a constructor, the virtual call runs zFile's own version even when a derived class is being
// built.
zFile::zFile() : Component("zFile"), d(std::make_unique<Private>()) {
    InitProperties();
}
zFile::~zFile() = default;

QVariant zFile::Extension() const {
    return d->extension;
}
void zFile::setExtension(const QVariant& v) {
    storeAndAnnounce(d->extension, v, "Extension");
}
QString zFile::Filename() const {
    return d->lblPath;
}
void zFile::setFilename(const QString& v) {
    // The announced name is "FileName", spelled like the key in ReadProperties and WriteProperties
    // and not like the getter.
    storeAndAnnounce(d->lblPath, v, "FileName");
}
bool zFile::IsNew() const {
    return d->isNew;
}
void zFile::setIsNew(bool v) {
    storeAndAnnounce(d->isNew, v, "IsNew");
}
bool zFile::IsModified() const {
    return d->isModified;
}
void zFile::setIsModified(bool v) {
    storeAndAnnounce(d->isModified, v, "IsModified");
}
int zFile::Width() const {
    return d->width;
}
int zFile::Height() const {
    return d->height;
}

// Returns false and leaves chosen untouched when the dialog gives no path. The ".txt" default goes
// through the setter and stays set for later dialogs; with it the filter reads "Text File
// (*.txt)".
bool zFile::chooseFile(DialogKind kind, QString& chosen) {
    if (variantText(d->extension).isEmpty()) setExtension(".txt");
    const QString ext = variantText(d->extension);
    platform::FileDialogRequest request;
    request.kind = kind == DialogKind::Open ? platform::FileDialogRequest::Open
                                            : platform::FileDialogRequest::Save;
    request.filter = "Text File (*" + ext + ")";
    request.initialFolder = applicationFolder();
    const QStringList paths = platform::dialogs().fileDialog(request);
    if (paths.isEmpty() || paths.first().isEmpty()) return false;
    chosen = paths.first();
    return true;
}

// Uses the setters rather than the fields, so each of the three changes goes through
// storeAndAnnounce.
void zFile::documentChosen(const QString& path) {
    setFilename(path);
    setIsNew(false);
    setIsModified(false);
}

// Picks a path and updates the state without reading the file; loading its content is left to the
// caller.
bool zFile::ShowLoadBox() {
    QString path;
    if (!chooseFile(DialogKind::Open, path)) return false;
    documentChosen(path);
    return true;
}

// Nothing is written here, yet IsNew and IsModified both become false, so the caller has to do the
// saving itself.
bool zFile::ShowSaveBox() {
    QString path;
    if (!chooseFile(DialogKind::Save, path)) return false;
    documentChosen(path);
    return true;
}

namespace {
// The shape every save and load operation shares: an explicit name is used as
// it is and leaves the document state alone; otherwise a dialog picks the path
// and a successful operation makes it the current document.
template <class Chooser, class Apply, class Chosen>
bool withPath(const QString& given, Chooser choose, Apply apply, Chosen chosen) {
    // The chosen callback is skipped on this path, so saving a copy under an explicit name does
    // not change the current document.
    if (!given.isEmpty()) return apply(given);
    QString path;
    if (!choose(path)) return false;
    if (!apply(path)) return false;
    chosen(path);
    return true;
}
}  // namespace

bool zFile::SaveTextBox(TextModel& txtBox, const QString& sFilename) {
    return withPath(
        sFilename, [&](QString& p) { return chooseFile(DialogKind::Save, p); },
        [&](const QString& p) {
            // SaveTextToFile hands back no result, so the lambda supplies true for a normal return
            // and resultOnError supplies false for an error.
            return resultOnError(false, [&] {
                SaveTextToFile(txtBox, p);
                return true;
            });
        },
        [&](const QString& p) { documentChosen(p); });
}

bool zFile::LoadTextBox(TextModel& txtBox, const QString& sFilename) {
    return withPath(
        sFilename, [&](QString& p) { return chooseFile(DialogKind::Open, p); },
        [&](const QString& p) {
            return resultOnError(false, [&] {
                LoadTextFromFile(txtBox, p);
                return true;
            });
        },
        [&](const QString& p) { documentChosen(p); });
}

bool zFile::SaveListBox(const ListModel& lstBox, const QString& sFilename) {
    return withPath(
        sFilename, [&](QString& p) { return chooseFile(DialogKind::Save, p); },
        [&](const QString& p) { return SaveListToFile(p, lstBox); },
        [&](const QString& p) { documentChosen(p); });
}

bool zFile::LoadListBox(ListModel& lstBox, const QString& sFilename) {
    return withPath(
        sFilename, [&](QString& p) { return chooseFile(DialogKind::Open, p); },
        [&](const QString& p) {
            // LoadListFromFile gives no result to test, so this check decides the false return,
            // and it does so before the list is touched.
            if (!canRead(p)) return false;
            LoadListFromFile(p, lstBox);
            return true;
        },
        [&](const QString& p) { documentChosen(p); });
}

bool zFile::LoadComboBox(ListModel& cboBox, const QString& sFilename) {
    return withPath(
        sFilename, [&](QString& p) { return chooseFile(DialogKind::Open, p); },
        [&](const QString& p) {
            if (!canRead(p)) return false;
            LoadComboFromFile(p, cboBox);
            return true;
        },
        [&](const QString& p) { documentChosen(p); });
}

// Extension is kept, so the next dialog still offers the same file type.
QVariant zFile::NewFile() {
    setIsNew(true);
    setIsModified(false);
    setFilename(QString());
    return {};
}

int zFile::XCopy(const QString& srcPath, const QString& dstPath, const QString& FilePat,
                 bool IncludeSubDirs, bool Sobreescribir) {
    // The destination is created first and remembered by its real path, so
    // that a destination inside the source tree is never copied into itself.
    QDir().mkdir(platform::normalizePath(dstPath));
    // Starts empty; each xcopy level adds its own folder and takes it off again.
    QStringList chain;
    // canonical must run after the folder has been made, because a missing folder has no canonical
    // path and an empty guard matches nothing.
    return xcopy(srcPath, dstPath, FilePat, IncludeSubDirs, Sobreescribir, canonical(dstPath),
                 chain);
}

// Handles one folder level: it lists the subfolders, copies the matching files, then calls itself
// for each subfolder. chain holds the real paths of the folders now open, from the top of the
// source down to this one. Returns -1 when the level is done and 0 after a reported failure.
int zFile::xcopy(const QString& srcPath, const QString& dstPath, const QString& pattern,
                 bool includeSubDirs, bool overwrite, const QString& guarded, QStringList& chain) {
    QDir().mkdir(platform::normalizePath(dstPath));
    const QString src = copyFolderForm(srcPath);
    const QString dst = copyFolderForm(dstPath);
    // Shows the message and yields 0, so that a caller can report and leave in one return
    // statement.
    auto fail = [](int number) {
        platform::dialogs().messageBox("Error: " + errorDescription(number),
                                       platform::msgbox::OkOnly, QString());
        return 0;
    };

    QString folder, unused;
    fileattr::splitSearchPath(src + "*.*", folder, unused);
    // An empty folder part stands for the current folder and passes this check. It comes before
    // the push onto chain, so there is nothing to take back on this return.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) return fail(76);
    const QString here = canonical(folder.isEmpty() ? QDir::currentPath() : folder);
    chain << here;
    // Removes this level's entry on every way out, including the early returns and an exception.
    // Without it, folders already finished would look like ancestors and be skipped.
    struct Pop {
        QStringList& c;
        ~Pop() { c.removeLast(); }
    } pop{chain};

    // Collected before this level copies anything, so folders made further down in this call do
    // not join the walk.
    QStringList subfolders;
    for (const QString& name : fileattr::listEntries(src + "*.*", fileattr::Directory)) {
        // Asking for Directory brings plain files into the listing as well, so each entry is
        // tested again.
        if (fileattr::attributesOf(QFileInfo(src + name)) & fileattr::Directory) {
            subfolders << name;
        }
    }

    // The pattern applies to files alone. With "*.txt", a subfolder "img" is still entered and its
    // own "*.txt" files are copied.
    for (const QString& name : fileattr::listEntries(src + pattern, fileattr::Normal)) {
        const QString from = src + name;
        const QString to = dst + name;
        const QString realFrom = canonical(from);
        // Source and destination can be one file when both paths name the same folder or a link
        // joins them. A destination that does not exist yet has an empty canonical path and so
        // does not match.
        if (!realFrom.isEmpty() && realFrom == canonical(to)) continue;  // the file itself
        const bool exists = canRead(to);
        if (!exists || overwrite) copyOneFile(from, to);
    }

    if (!includeSubDirs) return -1;

    for (const QString& name : subfolders) {
        const QString sub = src + name;
        const QString realSub = canonical(sub);
        // Never into the destination, never round a loop of links.
        if (sameOrInside(guarded, realSub)) continue;
        // Stops a link that leads back up. With "/s/a" open, chain is "/s", "/s/a", so a link
        // "/s/a/up" to "/s" is skipped.
        if (chain.contains(realSub)) continue;
        // A link to a folder below this one is skipped because its target is reached by the normal
        // walk. Links to folders elsewhere are followed.
        if (QFileInfo(sub).isSymLink() && sameOrInside(realSub, here)) continue;
        const QString target = dst + name;
        // An existing target folder is reused, so its content is merged with the source's.
        if (!QFileInfo(target).isDir() && !QDir().mkdir(target)) return fail(75);
        xcopy(sub, target, pattern, includeSubDirs, overwrite, guarded, chain);
    }
    return -1;
}

void zFile::DirToListbox(const QString& StartDir, ListModel& objListbox) {
    DirToListbox(StartDir, [&](const QString& item) { objListbox.AddItem(item); });
}

// Works through a queue instead of recursing, which gives the breadth-first order. For "/d"
// holding "a.txt" and "sub" with "b.txt" in it, "/d/a.txt" is added first, then "sub" is taken
// from the queue and "/d/sub/b.txt" follows.
void zFile::DirToListbox(const QString& StartDir,
                         const std::function<void(const QString&)>& AddItem) {
    QString start = StartDir;
    if (!endsWithSeparator(start)) start += '/';
    std::deque<QString> queue{start};
    while (!queue.empty()) {
        const QString folder = queue.front();
        queue.pop_front();
        for (const QString& name : fileattr::listEntries(folder + "*", fileattr::Directory)) {
            const QString path = folder + name;
            const int a = fileattr::attributesOf(QFileInfo(platform::normalizePath(path)));
            if (a == fileattr::Directory) {
                // The trailing '/' is required, because both the search pattern and the entry
                // names are appended directly to the queued text.
                queue.push_back(path + '/');
            } else {
                AddItem(path);
            }
        }
    }
}

QVariant zFile::LoadListboxFromFolders(const QString& Path, ListModel& lstListBox) {
    return LoadListboxFromFolders(Path, [&](const QString& item) { lstListBox.AddItem(item); });
}

QVariant zFile::LoadListboxFromFolders(const QString& Path,
                                       const std::function<void(const QString&)>& AddItem) {
    QString folder = Path;
    if (!endsWithSeparator(folder)) folder += '/';
    // Declared outside the guarded block, so names gathered before an error are still returned. A
    // name is recorded after AddItem has accepted it.
    QStringList added;
    skipOnError([&] {
        for (const QString& name : fileattr::listEntries(folder + "*", fileattr::Directory)) {
            const QFileInfo info(platform::normalizePath(folder + name));
            if (!(fileattr::attributesOf(info) & fileattr::Directory)) continue;
            AddItem(name);
            added << name;
        }
    });
    return added;
}

// Pathname serves as a search pattern, so one with wildcards is true as soon as a single entry
// matches.
bool zFile::PathExists(const QString& Pathname, bool IsFolder) {
    if (Pathname.isEmpty()) return false;
    const int wanted = fileattr::ReadOnly | fileattr::Hidden | fileattr::System |
                       fileattr::Archive | (IsFolder ? fileattr::Directory : 0);
    return !fileattr::listEntries(Pathname, wanted).isEmpty();
}

// The cut is found in the normalised text but applied to the original, so normalising must not
// shift character positions. "a/b.txt" has its cut at 1 and gives "b.txt"; a bare "b.txt" gives an
// empty string.
QString zFile::GetFileName(const QString& sFullPath) {
    const qsizetype cut = platform::normalizePath(sFullPath).lastIndexOf('/');
    return cut < 0 ? QString() : sFullPath.mid(cut + 1);
}

void zFile::OpenFolder(const QString& sFolder) {
    if (!platform::showFolderInFileBrowser(sFolder)) {
        throw Error(ErrorCode::FileNotFound, "the file browser (xdg-open) could not be started");
    }
}

// Writes the fields directly, without the announcements NewFile makes through the setters. The
// size is left alone; Resize sets that.
void zFile::InitProperties() {
    d->extension = QVariant();
    d->lblPath.clear();
    d->isNew = true;
    d->isModified = false;
}

// Keys and defaults must match those in WriteProperties, and the defaults must match
// InitProperties, or a stored document state would not come back as it was.
void zFile::ReadProperties(const PropertyBag& bag) {
    persisted::read(bag, "Extension", d->extension, QVariant());
    persisted::read(bag, "FileName", d->lblPath, QString());
    persisted::read(bag, "IsNew", d->isNew, true);
    persisted::read(bag, "IsModified", d->isModified, false);
}

void zFile::WriteProperties(PropertyBag& bag) const {
    persisted::write(bag, "Extension", d->extension, QVariant());
    persisted::write(bag, "FileName", d->lblPath, QString());
    persisted::write(bag, "IsNew", d->isNew, true);
    persisted::write(bag, "IsModified", d->isModified, false);
}

void zFile::Resize() {
    d->width = 240;
    d->height = 240;
}

}  // namespace zelkit
