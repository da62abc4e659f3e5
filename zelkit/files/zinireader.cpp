/*
 * Loads an INI-like file into a list of lines and answers lookups by scanning that list from the
 * top. OpenIniFile has to run first, since both lookups read what it stored and find nothing in an
 * empty list. GetFileSize stands apart and uses its arguments alone.
 */
#include <zelkit/files/zinireader.h>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/text_helpers.h>

namespace zelkit {

ZELKIT_REGISTER_COMPONENT(zIniReader)

struct zIniReader::Private {
    ListModel lstContents;
};

zIniReader::zIniReader() : Component("zIniReader"), d(std::make_unique<Private>()) {}
zIniReader::~zIniReader() = default;

const ListModel& zIniReader::lstContents() const {
    return d->lstContents;
}

void zIniReader::OpenIniFile(const QString& sFilename) {
    // LoadListFromFile appends, so the lines of an earlier file must go first.
    d->lstContents.Clear();
    LoadListFromFile(sFilename, d->lstContents);
}

void zIniReader::ExtractSectionToListBox(const QString& sBeginSectionName,
                                         const QString& sEndSectionName, ListModel& lstBox) {
    bool inside = false;
    for (int i = 0; i < d->lstContents.ListCount(); ++i) {
        // Text() reads the current row, so each lookup moves the list's index and leaves it on the
        // last row visited.
        d->lstContents.setListIndex(i);
        const QString item = d->lstContents.Text();
        if (item == sBeginSectionName) {
            inside = true;
        } else if (item == sEndSectionName) {
            inside = false;
        } else if (inside) {
            lstBox.AddItem(item);
        }
    }
}

QString zIniReader::GetPropertyValue(const QString& sPropertyName) {
    QString result;
    bool found = false;
    for (int i = 0; i < d->lstContents.ListCount(); ++i) {
        d->lstContents.setListIndex(i);
        const QString item = d->lstContents.Text();
        // Lines after a match are continuations: "Note=a", "b", "[End]" gives "a", CR LF, "b" for
        // "Note".
        if (found) {
            if (item.contains('[') || item.contains('=')) break;
            result += "\r\n" + item;
        }
        if (find(1, item, sPropertyName, Compare::Text) != 0) {
            result = ReplaceAll(item, sPropertyName + "=", QString(), Compare::Text);
            found = true;
        }
    }
    return result;
}

qint64 zIniReader::GetFileSize(int32_t& plngFileSizeHigh, int32_t& plngFileSizeLow) {
    qint64 size = plngFileSizeLow;
    // A negative low half is an unsigned value with its top bit set: -1 becomes 4294967295, and a
    // high half of 1 then adds 4294967296.
    if (size < 0) size += 4294967296LL;
    if (plngFileSizeHigh > 0) size += qint64(plngFileSizeHigh) * 4294967296LL;
    return size;
}

}  // namespace zelkit
