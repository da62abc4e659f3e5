#pragma once

#include <QByteArray>
#include <QString>

namespace zelkit::platform {

// Creates or truncates the file, readable and writable by its owner only, and writes the bytes;
// an existing file loses any access of its group and of others before it is truncated. Returns
// the host platform's error number (0 on success; 52 bad name, 70 permission denied, 75 access
// error, 76 path not found).
int writeOwnerOnlyFile(const QString& path, const QByteArray& bytes);

}  // namespace zelkit::platform
