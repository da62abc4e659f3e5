#include <zelkit/files/zconfigfile.h>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/platform/paths_p.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zConfigFile)

namespace {
QString keyOf(const QString& field) {
    return "///" + upperSameLength(field) + "///";
}
}  // namespace

struct zConfigFile::Private {
    ListModel lstSettings;
};

zConfigFile::zConfigFile() : Component("zConfigFile"), d(std::make_unique<Private>()) {}
zConfigFile::~zConfigFile() = default;

const ListModel& zConfigFile::entries() const {
    return d->lstSettings;
}

void zConfigFile::InitProperties() {
    d->lstSettings.Clear();
}

QVariant zConfigFile::ClearSettings() {
    d->lstSettings.Clear();
    return {};
}

bool zConfigFile::WriteSetting(const QString& sField, const QString& sValue) {
    // A settings file holds one entry a line: a line break would end the entry
    // there and turn the rest into an entry of its own, even another setting.
    const auto hasLineBreak = [](const QString& s) { return s.contains('\r') || s.contains('\n'); };
    if (hasLineBreak(sField) || hasLineBreak(sValue)) {
        throw Error(ErrorCode::InvalidArgument,
                    "a setting's name or value cannot hold a line break");
    }
    const QString key = keyOf(sField);
    const QString entry = key + sValue;
    // The key counts only at the start of an entry, so a value that holds
    // another setting's key cannot be mistaken for that setting.
    for (int i = 0; i < d->lstSettings.ListCount(); ++i) {
        d->lstSettings.setListIndex(i);
        if (d->lstSettings.Text().startsWith(key, Qt::CaseInsensitive)) {
            d->lstSettings.setList(i, entry);
            return true;
        }
    }
    d->lstSettings.AddItem(entry);
    return true;
}

QString zConfigFile::ReadSetting(const QString& sField) {
    const QString key = keyOf(sField);
    for (int i = 0; i < d->lstSettings.ListCount(); ++i) {
        d->lstSettings.setListIndex(i);
        const QString text = d->lstSettings.Text();
        if (text.isEmpty()) continue;
        if (text.startsWith(key)) return text.mid(key.size());
    }
    return {};
}

bool zConfigFile::SaveConfigFile(const QString& sFilename) {
    return platform::replaceFileContents(sFilename, listFileBytes(d->lstSettings.items())) == 0;
}

bool zConfigFile::LoadConfigFile(const QString& sFilename) {
    return resultOnError(false, [&] {
        d->lstSettings.Clear();
        LoadListFromFile(sFilename, d->lstSettings);
        return true;
    });
}

}  // namespace zelkit
