/*
 * Supplies the service's cryptography: random bytes, SHA-256, constant-time comparison, PBKDF2
 * password records and an AES-256-GCM SecretBox keyed from a hex key file. Hashing and checking
 * passwords both pass through one process-wide HashSlots throttle before PBKDF2 runs.
 * SecretBox::FromKeyFile creates the key file when it is absent and then reads it. A value sealed
 * with some context bytes opens again only when open is given the same context.
 */
#include "service/Crypto.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace velor::service {

namespace {

constexpr int KeyLength = 32;
constexpr int NonceLength = 12;
constexpr int TagLength = 16;

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

unsigned char* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

// Writes a fresh key with owner-only rights; O_EXCL keeps two starting services from racing.
void createKeyFile(const QString& path) {
    // 32 random bytes written as 64 hexadecimal digits and a newline, the form FromKeyFile reads
    // back.
    const QByteArray hex = RandomBytes(KeyLength).toHex() + '\n';
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create key file " + path.toStdString());
    // A short write or a failed fsync throws, so no half-written key is ever reported as created.
    const bool ok =
        ::write(fd, hex.constData(), size_t(hex.size())) == hex.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot write key file " + path.toStdString());
}

} // namespace

QByteArray RandomBytes(int count) {
    QByteArray out(count, '\0');
    if (RAND_bytes(bytes(out), count) != 1)
        throw std::runtime_error("no random source");
    return out;
}

QByteArray Sha256(const QByteArray& data) {
    QByteArray out(32, '\0');
    unsigned int length = 0;
    // SHA-256 always yields 32 bytes, so the output is sized in advance and the returned length is
    // not needed.
    EVP_Digest(data.constData(), size_t(data.size()), bytes(out), &length, EVP_sha256(), nullptr);
    return out;
}

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
    // Unequal lengths return false at once; only equal-length contents are compared in constant
    // time.
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

namespace {

// PBKDF2 is deliberately slow CPU work: at most one hash per core runs at a time, so a flood
// of sign-ins queues here instead of starving every other request of the processor, and the
// queue is short, so the flood cannot hold every worker of the server either.
class HashSlots {
public:
    // The most callers that may wait inside acquire at once; beyond that, callers are refused with
    // HashQueueFull instead of queued.
    static constexpr int MaxWaiting = 32;

    // One slot per hardware thread, clamped to 1..64, because hardware_concurrency may report 0
    // and the semaphore's maximum is 64.
    HashSlots()
        : m_free(std::clamp(int(std::thread::hardware_concurrency()), 1, 64)) {}
    void acquire() {
        // fetch_add returns the count before this caller, so with 32 already waiting the 33rd is
        // turned away and its increment undone.
        if (m_waiting.fetch_add(1) >= MaxWaiting) {
            m_waiting.fetch_sub(1);
            throw HashQueueFull();
        }
        m_free.acquire();
        m_waiting.fetch_sub(1);
    }
    void release() { m_free.release(); }

private:
    std::counting_semaphore<64> m_free;
    std::atomic<int> m_waiting{0};
};

HashSlots& hashSlots() {
    static HashSlots slots;
    return slots;
}

// The output length comes from out's size, so callers size it first: 32 bytes for a new hash, the
// stored hash's length when verifying.
bool pbkdf2(const QByteArray& secret, const QByteArray& salt, int iterations, QByteArray* out) {
    HashSlots& slots = hashSlots();
    slots.acquire();
    const int rc = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     int(salt.size()), iterations, EVP_sha256(), int(out->size()),
                                     reinterpret_cast<unsigned char*>(out->data()));
    slots.release();
    return rc == 1;
}

} // namespace

PasswordRecord HashPassword(const QByteArray& secret, int iterations) {
    PasswordRecord r;
    // A fresh 16-byte salt for each record, so equal passwords give different hashes.
    r.salt = RandomBytes(16);
    r.iterations = iterations;
    r.hash = QByteArray(32, '\0');
    if (!pbkdf2(secret, r.salt, iterations, &r.hash))
        throw std::runtime_error("PBKDF2 failed");
    return r;
}

bool VerifyPassword(const QByteArray& secret, const PasswordRecord& record) {
    // A record without iterations or hash fails without taking a hashing slot.
    if (record.iterations < 1 || record.hash.isEmpty())
        return false;
    QByteArray computed(record.hash.size(), '\0');
    if (!pbkdf2(secret, record.salt, record.iterations, &computed))
        return false;
    return ConstantTimeEqual(computed, record.hash);
}

SecretBox SecretBox::FromKeyFile(const QString& path) {
    if (!QFileInfo::exists(path))
        createKeyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read key file " + path.toStdString());
    // Whitespace and the trailing newline are trimmed before hex decoding, and the decoded key
    // must be exactly 32 bytes.
    const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
    if (key.size() != KeyLength)
        throw std::runtime_error("key file " + path.toStdString() +
                                 " must hold 64 hexadecimal digits");
    return SecretBox(key);
}

SecretBox::SecretBox(QByteArray key)
    : m_key(std::move(key)) {
    if (m_key.size() != KeyLength)
        throw std::runtime_error("the service key must be 32 bytes");
}

QByteArray SecretBox::seal(const QByteArray& plain, const QByteArray& context) const {
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    // Sealed layout: a 12-byte random nonce, ciphertext as long as the plain text, then a 16-byte
    // tag, so a 5-byte plain text seals to 33 bytes.
    QByteArray out = RandomBytes(NonceLength);
    out.resize(NonceLength + plain.size() + TagLength);
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key),
                                        bytes(out)) == 1;
    ok =
        ok && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(context), int(context.size())) == 1;
    ok = ok && EVP_EncryptUpdate(ctx.get(), bytes(out) + NonceLength, &len, bytes(plain),
                                 int(plain.size())) == 1;
    // GCM writes nothing more at the final step, so the tag is placed right after the ciphertext.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), bytes(out) + NonceLength + len, &len) == 1;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagLength,
                                   bytes(out) + NonceLength + plain.size()) == 1;
    if (!ok)
        throw std::runtime_error("AES-GCM failed");
    return out;
}

bool SecretBox::open(const QByteArray& sealed, const QByteArray& context, QByteArray* plain) const {
    // Anything shorter than nonce plus tag (28 bytes) cannot be a sealed value.
    if (sealed.size() < NonceLength + TagLength)
        return false;
    const int textLength = int(sealed.size()) - NonceLength - TagLength;
    QByteArray tag = sealed.right(TagLength);
    QByteArray out(textLength, '\0');
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The nonce is read from the first 12 bytes of sealed, which is GCM's default nonce length.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key),
                                        bytes(sealed)) == 1;
    ok =
        ok && EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(context), int(context.size())) == 1;
    ok = ok && EVP_DecryptUpdate(ctx.get(), bytes(out), &len, bytes(sealed) + NonceLength,
                                 textLength) == 1;
    // The expected tag is set before the final step, which then fails when the data, context or
    // key do not match.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagLength, bytes(tag)) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), bytes(out) + len, &len) == 1;
    // On any failure plain is left unchanged.
    if (!ok)
        return false;
    *plain = out;
    return true;
}

} // namespace velor::service
