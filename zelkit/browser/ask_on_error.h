#pragma once

#include <zelkit/zelkit_export.h>

#include <functional>

namespace zelkit {

// How a step run under the form reader's ask-the-user rule ended.
enum class StepOutcome { Done, Ignored, Aborted };

// Runs one step of the form reader. When it fails, the user is shown the error with Abort,
// Retry, Ignore (through the dialogs service): Retry runs the step again, Ignore goes on
// after it, Abort ends the whole operation.
ZELKIT_EXPORT StepOutcome askOnError(const std::function<void()>& step);

}  // namespace zelkit
