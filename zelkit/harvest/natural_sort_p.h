#pragma once

#include <QStringList>

namespace zelkit {

// Sorts the items into natural order (naturalCompare), stably: the order a stable sort with
// naturalLess gives. Each item's sort key is built once and the keys are compared as bytes,
// so a large list sorts in a fraction of the time the pairwise comparison takes.
void naturalSort(QStringList& items);

}  // namespace zelkit
