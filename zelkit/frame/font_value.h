#pragma once

#include <zelkit/zelkit_export.h>

#include <QFont>
#include <QVariant>
#include <optional>

class QWidget;

namespace zelkit {

/// The host's ambient font, the one rule every control uses: the font of the
/// widget the control is placed on when there is one, else the application
/// font when a GUI application runs, else the font a new form starts with
/// ("MS Sans Serif" 8.25). Without a GUI application Qt has no font to give (a
/// default QFont then has neither family nor size and cannot be stored and read
/// back), and the command-line tool and servers save and load designs there.
ZELKIT_EXPORT QFont ambientFont(const QWidget* container = nullptr);
/// A font as a stored property value, and back (nullopt when the value is no font).
ZELKIT_EXPORT QVariant fontToVariant(const QFont& font);
ZELKIT_EXPORT std::optional<QFont> fontFromVariant(const QVariant& value);

}  // namespace zelkit
