#pragma once

#include <memory>

namespace zelkit::cli {

// A command that built something large (a list of a million items) hands it over here as it
// ends: the tool then exits without freeing it, and the system takes the memory back at once.
// In a process that runs commands in turn, each hand-over releases the one before.
void keepUntilExit(std::shared_ptr<void> data);

// Whether a command handed something over: the tool then ends with std::quick_exit once its
// output is flushed, as it does anyway for commands without a widget application.
bool anythingKeptUntilExit();

}  // namespace zelkit::cli
