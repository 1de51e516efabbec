#pragma once

#include <openssl/types.h>

#include <QString>

#include <array>
#include <cstddef>

// The MD5 digest (RFC 1321) of a text's GBK bytes as 32 lower-case
// hexadecimal digits. Nothing in the program calls it.
class CMD5Crypt {
public:
    CMD5Crypt();
    virtual ~CMD5Crypt();
    CMD5Crypt(const CMD5Crypt&) = delete;
    CMD5Crypt& operator=(const CMD5Crypt&) = delete;

    // Appends the digits to result (which is not emptied first). The whole
    // text is hashed, however long its GBK form.
    void DigestText(const QString& text, QString* result);

private:
    using Digest = std::array<unsigned char, 16>;

    bool Init();
    bool Update(const unsigned char* bytes, std::size_t count);
    // Pads, gives the digest and clears the context.
    bool Final(Digest& digest);

    EVP_MD_CTX* m_context;
};
