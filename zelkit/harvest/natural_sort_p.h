#pragma once

#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

#include <zelkit/platform/private_export_p.h>

namespace zelkit {

// Sorts the items into natural order (naturalCompare), stably: the order a stable sort with
// naturalLess gives. Each item's sort key is built once and the keys are compared as bytes,
// so a large list sorts in a fraction of the time the pairwise comparison takes.
void naturalSort(QStringList& items);

// The natural order of items that lie in one text, as naturalSort orders the same items, kept in
// 16 bytes an item beside the text: for a list too large to hold as strings. `text` must
// outlive the object.
class ZELKIT_PRIVATE_EXPORT NaturalTextOrder {
  public:
    // expectedItems: room made at once (at least the number of items, to grow no copies).
    explicit NaturalTextOrder(QStringView text, qsizetype expectedItems = 0);
    // Adds the next item of the list. False, with nothing added, when the item is empty, does not
    // lie inside the text after the item before it, or is longer than 16,777,215 units: the
    // caller then sorts strings instead.
    bool add(QStringView item);
    // Sorts the items added so far, on as many as 4 of the processors the process may use.
    void sort();
    qsizetype size() const { return qsizetype(entries_.size()); }
    // The item at place i (from 0) of the order.
    QStringView at(qsizetype i) const;
    // Asks for the memory of the item at place i, to be read soon (nothing past the end).
    void prefetch(qsizetype i) const;

    struct Entry {
        uint64_t chunk, place;  // 8 bytes of the sort key; tag, offset and length
    };

  private:
    static uint64_t placeOf(unsigned tag, uint64_t offset, uint64_t length);
    QStringView viewOf(const Entry& e) const;
    void sortGroup(Entry* first, Entry* last) const;
    void sortByWholeKeys(Entry* first, Entry* last, size_t skip) const;
    void prefetch(const Entry* e, const Entry* last) const;

    QStringView text_;
    std::vector<Entry> entries_;
};

}  // namespace zelkit
