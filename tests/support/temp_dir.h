#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zktest {

// A temporary folder removed at the end of the test.
class TempDir {
  public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Writes bytes to a file in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // The bytes of a file in the folder ("" when missing).
    QByteArray read(const QString& name) const;

  private:
    QTemporaryDir dir_;
};

// The path of a file under tests/fixtures.
QString fixture(const QString& name);

}  // namespace zktest
