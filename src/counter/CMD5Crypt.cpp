/*
 * Wraps an OpenSSL EVP context for MD5. The object owns the context from construction until
 * destruction. Each DigestText call runs Init, Update and Final on it in turn. Final resets the
 * context, so the same object can hash again.
 */
#include "counter/CMD5Crypt.h"

#include "platform/AnsiCodec.h"

#include <openssl/evp.h>

CMD5Crypt::CMD5Crypt() : m_context(EVP_MD_CTX_new()) {}

CMD5Crypt::~CMD5Crypt()
{
    EVP_MD_CTX_free(m_context);
}

bool CMD5Crypt::Init()
{
    // If EVP_MD_CTX_new failed, m_context is null, so Init fails and DigestText appends nothing.
    return m_context != nullptr && EVP_DigestInit_ex(m_context, EVP_md5(), nullptr) == 1;
}

bool CMD5Crypt::Update(const unsigned char* bytes, std::size_t count)
{
    return EVP_DigestUpdate(m_context, bytes, count) == 1;
}

bool CMD5Crypt::Final(Digest& digest)
{
    unsigned int size = 0;
    // The call succeeds only if OpenSSL wrote exactly the 16 bytes the array holds.
    const bool done = EVP_DigestFinal_ex(m_context, digest.data(), &size) == 1 && size == digest.size();
    EVP_MD_CTX_reset(m_context);
    return done;
}

void CMD5Crypt::DigestText(const QString& text, QString* result)
{
    // Composed characters, as the ANSI conversion prefers them.
    const QByteArray bytes = qf::AnsiCodec::encode(text.normalized(QString::NormalizationForm_C));
    Digest digest{};
    // If any step fails, the function returns before appending, so result keeps its earlier text.
    if (!Init() || !Update(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))
        || !Final(digest))
        return;
    for (const unsigned char byte : digest)
        *result += QString::asprintf("%02x", byte);
}
