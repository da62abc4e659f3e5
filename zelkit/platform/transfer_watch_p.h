#pragma once

#include <QString>
#include <QtGlobal>

#include <zelkit/platform/transfer_watch.h>

namespace zelkit::platform {

// What the transfers call: the watch installed, or nullptr.
TransferWatch* transferWatch();
// Tells the watch, if any, how a transfer of `url` ended.
void reportTransferEnd(const QString& url, int curlCode, const QString& curlError, long status);

}  // namespace zelkit::platform
