#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include <zelkit/platform/clock.h>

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

// Installs a clock that never waits for the life of the object.
class ManualClockScope {
  public:
    ManualClockScope();
    ~ManualClockScope();
    zelkit::platform::ManualClock& clock() { return *clock_; }

  private:
    std::shared_ptr<zelkit::platform::ManualClock> clock_;
    std::shared_ptr<zelkit::platform::Clock> previous_;
};

// The path of a file under tests/fixtures.
QString fixture(const QString& name);

}  // namespace zktest
