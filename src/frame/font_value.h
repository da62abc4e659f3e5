#pragma once

#include <QFont>
#include <QVariant>
#include <optional>

namespace zelkit {

// The host's ambient font: the application font when a GUI application runs
// (asking Qt for it without one only warns and guesses).
QFont ambientFont();
// A font as a stored property value, and back (nullopt when the value is no font).
QVariant fontToVariant(const QFont& font);
std::optional<QFont> fontFromVariant(const QVariant& value);

}  // namespace zelkit
