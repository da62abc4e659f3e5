#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include <zelkit/platform/private_export_p.h>

namespace zelkit {

// A unit of an item's duplicate key, as RemoveDuplicates compares items: lower-cased one
// unit at a time (the key is the item with blanks trimmed at both ends).
inline char16_t duplicateKeyUnit(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u) : c.toLower().unicode();
}

// Tells, item by item in list order, whether an item is the first of its duplicate key, for
// a list too large to hold as strings: an item that lies inside `text` is remembered by its
// place there (eight bytes a key), any other is copied. `text` must outlive the set.
class ZELKIT_PRIVATE_EXPORT FirstKeys {
  public:
    // expectedItems: about how many items will be added (room is made for their keys at once).
    explicit FirstKeys(QStringView text, size_t expectedItems = 0);
    // True when no item added before has the same key.
    bool add(QStringView item);
    // Adds n (at most kBatch) items in order; fresh[k] is what add(items[k]) would say. The
    // memory each one needs is fetched ahead for the whole batch, so the waits overlap.
    static constexpr int kBatch = 64;
    void add(const QStringView* items, int n, bool* fresh);

  private:
    bool add(QStringView item, uint64_t hash);
    QStringView itemOf(uint64_t slot) const;
    void grow();

    QStringView text_;
    std::vector<char16_t> copies_;    // items from outside the text
    std::vector<QString> longItems_;  // items whose place does not fit a slot
    std::vector<uint64_t> slots_;     // 0, or where a key's first item is
    size_t used_ = 0;
};

}  // namespace zelkit
