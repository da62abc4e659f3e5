#pragma once

#include <QString>
#include <optional>

namespace zelkit {

// Seals a secret (a password) for a stored design with this user's own key, so that the design
// never holds it in the clear. Creates the key on first use; raises the path/file access error
// when the key can neither be read nor created, or when it is unsafe: a key file open to its
// group or others, not the user's own, or in a folder that its group or others can write to
// (the error says which and how to narrow it).
QString sealStoredSecret(const QString& secret);

// The secret held by a stored value: a sealed value is opened with this user's key, any other
// value is taken as a plain secret. Empty when the value is sealed but cannot be opened here
// (another user's design, or the key was replaced), or when the key is unsafe as above: then
// the reason is also written to standard error.
std::optional<QString> openStoredSecret(const QString& stored);

// The file holding this user's key, in the user's configuration folder, readable by the owner only.
QString storedSecretKeyPath();

}  // namespace zelkit
