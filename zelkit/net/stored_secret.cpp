#include <zelkit/net/stored_secret_p.h>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

#include <zelkit/frame/error.h>

namespace zelkit {

namespace {

// Marks a sealed value; what follows is base64 of the nonce and the box.
const QString kSealedPrefix = QStringLiteral("zksealed1:");

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Why the key file or its folder may not be used ("" when they may): like ssh with a private
// key, a key that others can read, or could have put there, is refused rather than trusted.
QString unsafeKeyReason(const QByteArray& path, const struct stat& key) {
    const QString file = QFile::decodeName(path);
    if (!S_ISREG(key.st_mode)) return "the key " + file + " is not a regular file";
    if (key.st_uid != ::geteuid()) return "the key " + file + " belongs to another user";
    if ((key.st_mode & 077) != 0)
        return QStringLiteral(
                   "the key %1 is open to its group or others (mode %2); make it "
                   "readable by its owner only: chmod 600 %1")
            .arg(file)
            .arg(key.st_mode & 0777, 3, 8, QChar('0'));
    return {};
}

QString unsafeFolderReason(const QByteArray& folder) {
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) return {};  // made afresh, owner-only
    const QString name = QFile::decodeName(folder);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "the key's folder " + name + " belongs to another user";
    if ((st.st_mode & 022) != 0)
        return QStringLiteral(
                   "the key's folder %1 is writable by its group or others (mode "
                   "%2); make it private: chmod 700 %1")
            .arg(name)
            .arg(st.st_mode & 0777, 3, 8, QChar('0'));
    return {};
}

enum class KeyRead { Ok, Missing, Refused };

KeyRead readKey(const QByteArray& path, QByteArray& key, QString& refusal) {
    const QString folderProblem =
        unsafeFolderReason(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()));
    if (!folderProblem.isEmpty()) {
        refusal = folderProblem;
        return KeyRead::Refused;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return KeyRead::Missing;
        refusal = errno == ELOOP ? "the key " + QFile::decodeName(path) + " is a symbolic link"
                                 : "cannot read the key " + QFile::decodeName(path);
        return KeyRead::Refused;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(refusal = unsafeKeyReason(path, st)).isEmpty()) {
        if (refusal.isEmpty()) refusal = "cannot read the key " + QFile::decodeName(path);
        ::close(fd);
        return KeyRead::Refused;
    }
    QByteArray bytes(crypto_secretbox_KEYBYTES + 1, '\0');
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    if (n != ssize_t(crypto_secretbox_KEYBYTES)) {
        refusal = "the key " + QFile::decodeName(path) + " is damaged";
        return KeyRead::Refused;
    }
    bytes.truncate(crypto_secretbox_KEYBYTES);
    key = bytes;
    return KeyRead::Ok;
}

// Writes a new key to a private temporary file and links it into place, so that two processes
// starting at once end up with the same key and nobody ever reads half a key.
bool createKey(const QByteArray& path, QByteArray& key, QString& refusal) {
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
    return readKey(path, key, refusal) == KeyRead::Ok;
}

// This user's key, created when it does not exist yet. `refusal` tells why an existing key
// (or its folder) was not used.
bool userKey(QByteArray& key, bool create, QString& refusal) {
    static std::mutex lock;
    const std::lock_guard guard(lock);
    if (!sodiumReady()) return false;
    const QByteArray path = QFile::encodeName(storedSecretKeyPath());
    const KeyRead read = readKey(path, key, refusal);
    if (read != KeyRead::Missing) return read == KeyRead::Ok;
    if (!create) return false;
    const QString folder = QFileInfo(storedSecretKeyPath()).absolutePath();
    if (!QDir(folder).exists()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent)) return false;
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        // Made by someone else in the meantime: only a private folder holds the key.
        refusal = unsafeFolderReason(QFile::encodeName(folder));
        if (!refusal.isEmpty()) return false;
    }
    return createKey(path, key, refusal);
}

}  // namespace

QString storedSecretKeyPath() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + "/.config";
    return config + "/zelkit/stored-secret.key";
}

QString sealStoredSecret(const QString& secret) {
    QByteArray key;
    QString refusal;
    if (!userKey(key, true, refusal)) {
        throw Error(ErrorCode::PathFileAccess,
                    refusal.isEmpty() ? "cannot create the key " + storedSecretKeyPath()
                                      : "refusing to seal with an unsafe key: " + refusal);
    }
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
    QString refusal;
    if (!userKey(key, false, refusal)) {
        // The caller only learns that the value cannot be opened; the person running it is
        // told why, as ssh does.
        if (!refusal.isEmpty())
            std::fprintf(stderr, "zelkit: not opening a stored secret: %s\n",
                         refusal.toLocal8Bit().constData());
        return std::nullopt;
    }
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
