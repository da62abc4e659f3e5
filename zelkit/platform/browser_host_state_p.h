#pragma once

#include <optional>

namespace zelkit::platform {

// Whether the Ctrl key is held down right now (the keyboard's live state).
bool ctrlKeyDown();
// Makes ctrlKeyDown answer `held` (std::nullopt: the real keyboard again). For tests and
// scripted hosts, where nobody presses a key.
void setCtrlKeyOverride(std::optional<bool> held);

// Whether the machine has a network connection beyond loopback: some interface that is up,
// running and has an address.
bool internetConnected();

}  // namespace zelkit::platform
