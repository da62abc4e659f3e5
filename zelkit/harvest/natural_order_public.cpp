#include <zelkit/harvest/natural_order.h>
#include <zelkit/harvest/natural_order_p.h>
#include <zelkit/harvest/natural_sort_p.h>

namespace zelkit {

int compareNaturally(const QString& a, const QString& b) {
    return naturalCompare(a, b);
}

void sortNaturally(QStringList& items) {
    naturalSort(items);
}

}  // namespace zelkit
