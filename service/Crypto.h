#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace velor::service {

// Cryptographically strong random bytes (OpenSSL); throws std::runtime_error when unavailable.
QByteArray RandomBytes(int count);
QByteArray Sha256(const QByteArray& bytes);
// Compares without leaking the position of the first difference.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b);

// The stored form of a password (the client's MD5 text): PBKDF2-HMAC-SHA256 with its salt.
struct PasswordRecord {
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};
inline constexpr int PasswordIterations = 310000;
// Thrown instead of queueing when too many password hashes already wait for a processor: the
// caller answers "busy" at once rather than holding a worker that other requests need.
class HashQueueFull : public std::runtime_error {
public:
    HashQueueFull()
        : std::runtime_error("too many password hashes waiting") {}
};
PasswordRecord HashPassword(const QByteArray& secret, int iterations = PasswordIterations);
bool VerifyPassword(const QByteArray& secret, const PasswordRecord& record);

// AES-256-GCM with one service key: stored account secrets (the SMTP password) are sealed with
// it and opened only to answer the account's own sign-in.
class SecretBox {
public:
    // Reads the 32-byte key (64 hex digits) from the file, creating it with owner-only rights
    // when it does not exist. Throws std::runtime_error on a bad or unreadable key file.
    static SecretBox FromKeyFile(const QString& path);
    explicit SecretBox(QByteArray key);

    // nonce (12) | ciphertext | tag (16); `context` is authenticated, not stored.
    QByteArray seal(const QByteArray& plain, const QByteArray& context) const;
    // False when the sealed text was altered or belongs to another context.
    bool open(const QByteArray& sealed, const QByteArray& context, QByteArray* plain) const;

private:
    QByteArray m_key;
};

} // namespace velor::service
