#pragma once

#include <zelkit/zelkit_export.h>

// Marks the few internals the shared library exports for its own programs (the zelkit tool and
// the test programs) beyond the public API. They are declared only in headers of the source
// tree, which are not installed: they may change in any release, and no host should use them.
#define ZELKIT_PRIVATE_EXPORT ZELKIT_EXPORT
