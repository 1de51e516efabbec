#pragma once

#include "counter/OsslPtr.h"

#include <QString>

namespace qf {

// The user's RSA key pair that signs the sealed files and whose public part
// goes into them: an unencrypted PKCS#8 PEM file in the user's data folder.
// It is made once, mode 0600 from the moment it exists, in a folder of mode
// 0700, through the saver (synced with its folder, no copy left behind)
// only where no key stands, so an existing key is never overwritten.
class ExchangeKeyFile {
public:
    enum class Status { Loaded, Created, Refused, Failed };

    explicit ExchangeKeyFile(QString path) : m_path(std::move(path)) {}

    // Loads the key, or makes one of the given length when there is no file.
    // A file that group or others may read or write, that is not the user's
    // or not a regular file, or that is not an RSA private key, is Refused
    // and left as it is; so is a folder that is not the user's or that group
    // or others may write (no key is made in it).
    Status LoadOrCreate(OSSL_LIB_CTX* context, int bits, EvpPkeyPtr& key) const;

    // Why the last LoadOrCreate refused the file or its folder for its mode
    // or owner, naming it and the mend ("密钥文件…的权限必须为600（仅本人可读写）…");
    // empty after any other outcome. The refusal itself stands: the clerk
    // mends the mode, the program never loosens or tightens it.
    const QString& ExposureMessage() const { return m_exposure; }

    // Why the last LoadOrCreate could not use the file or its folder
    // otherwise, naming it and the mend: a symbolic link or something else
    // than a file or folder in its place, a file that holds no private key
    // (damaged) or a key that is not RSA, a file or folder the system would
    // not let it read, make or write (a full disk), with the system's
    // reason. Empty when it could, when ExposureMessage tells why, or when
    // the cryptographic library itself failed (no key pair could be made).
    const QString& PlaceMessage() const { return m_place; }

private:
    Status Load(OSSL_LIB_CTX* context, int fd, EvpPkeyPtr& key) const;
    Status Create(OSSL_LIB_CTX* context, int bits, EvpPkeyPtr& key) const;

    QString m_path;
    mutable QString m_exposure;
    mutable QString m_place;
};

} // namespace qf
