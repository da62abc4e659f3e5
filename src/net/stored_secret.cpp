#include "net/stored_secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

#include "frame/error.h"

namespace zelkit {

namespace {

// Marks a sealed value; what follows is base64 of the nonce and the box.
const QString kSealedPrefix = QStringLiteral("zksealed1:");

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool readKey(const QByteArray& path, QByteArray& key) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    QByteArray bytes(crypto_secretbox_KEYBYTES + 1, '\0');
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    if (n != ssize_t(crypto_secretbox_KEYBYTES)) return false;
    bytes.truncate(crypto_secretbox_KEYBYTES);
    key = bytes;
    return true;
}

// Writes a new key to a private temporary file and links it into place, so that two processes
// starting at once end up with the same key and nobody ever reads half a key.
bool createKey(const QByteArray& path, QByteArray& key) {
    QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // created with owner-only permissions
    if (fd < 0) return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const bool written =
        ::write(fd, fresh.constData(), size_t(fresh.size())) == fresh.size() && ::fsync(fd) == 0;
    ::close(fd);
    int linkError = 0;
    if (written && ::link(temp.constData(), path.constData()) != 0) linkError = errno;
    ::unlink(temp.constData());
    sodium_memzero(fresh.data(), size_t(fresh.size()));
    // Someone else's key won the race: use that one.
    if (!written || (linkError != 0 && linkError != EEXIST)) return false;
    return readKey(path, key);
}

// This user's key, created when it does not exist yet.
bool userKey(QByteArray& key, bool create) {
    static std::mutex lock;
    const std::lock_guard guard(lock);
    if (!sodiumReady()) return false;
    const QByteArray path = QFile::encodeName(storedSecretKeyPath());
    if (readKey(path, key)) return true;
    if (!create) return false;
    const QString folder = QFileInfo(storedSecretKeyPath()).absolutePath();
    if (!QDir(folder).exists()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent)) return false;
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    return createKey(path, key);
}

}  // namespace

QString storedSecretKeyPath() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + "/.config";
    return config + "/zelkit/stored-secret.key";
}

QString sealStoredSecret(const QString& secret) {
    QByteArray key;
    if (!userKey(key, true))
        throw Error(ErrorCode::PathFileAccess, "cannot create the key " + storedSecretKeyPath());
    const QByteArray plain = secret.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          size_t(plain.size()), out,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return kSealedPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> openStoredSecret(const QString& stored) {
    if (!stored.startsWith(kSealedPrefix)) return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kSealedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray sealed = decoded.decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || sealed.size() < overhead) return std::nullopt;
    QByteArray key;
    if (!userKey(key, false)) return std::nullopt;
    QByteArray plain(sealed.size() - overhead, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    const bool opened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size() - crypto_secretbox_NONCEBYTES), in,
                                   reinterpret_cast<const unsigned char*>(key.constData())) == 0;
    sodium_memzero(key.data(), size_t(key.size()));
    if (!opened) return std::nullopt;
    return QString::fromUtf8(plain);
}

}  // namespace zelkit
