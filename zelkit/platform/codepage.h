#pragma once

#include <zelkit/zelkit_export.h>

namespace zelkit::platform {

/// The code page the library writes text files in (lists, settings, saved pages). Reading
/// always accepts valid UTF-8 as UTF-8 and reads anything else as Windows-1252, whatever is set.
enum class CodePage { Utf8, Windows1252 };

/// The code page files are written in (UTF-8 unless set).
ZELKIT_EXPORT CodePage fileCodePage();
/// Sets the code page files are written in, for the whole process; a host whose files are read
/// by programs that expect Windows-1252 sets it once at start. With Windows-1252 a character it
/// cannot hold is written as "?".
ZELKIT_EXPORT void setFileCodePage(CodePage page);

}  // namespace zelkit::platform
