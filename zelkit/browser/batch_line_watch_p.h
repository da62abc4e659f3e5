#pragma once

#include <QString>
#include <functional>

#include <zelkit/platform/private_export_p.h>

namespace zelkit {

// Sees each script line a batch runner starts, while installed: the host that draws a batch's
// progress (the command line) learns where the batch is, which none of the control's events
// tells. `index` counts the lines of the script file from 0.
using BatchLineWatch = std::function<void(int index, const QString& line)>;

// Installs a watch for the life of the scope (scopes nest; the innermost one sees the lines).
class ZELKIT_PRIVATE_EXPORT BatchLineWatchScope {
  public:
    explicit BatchLineWatchScope(BatchLineWatch watch);
    ~BatchLineWatchScope();
    BatchLineWatchScope(const BatchLineWatchScope&) = delete;
    BatchLineWatchScope& operator=(const BatchLineWatchScope&) = delete;

  private:
    BatchLineWatch previous_;
};

// What the runner calls as a line starts.
void reportBatchLine(int index, const QString& line);

}  // namespace zelkit
