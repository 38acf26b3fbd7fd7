/*
 * Builds a self-signed certificate in memory with OpenSSL and writes the certificate and its key
 * as PEM files. A P-256 key is generated first. The certificate then gets version 3, a random
 * serial, a validity window, a common name used as both subject and issuer, the public key and its
 * extensions, and is signed with SHA-256 by the same key. The files are opened only after that.
 * OpenSSL objects live in unique_ptrs, so every early return frees them, and each failure writes
 * its step name and OpenSSL's message into `error`.
 */
#include "support/Certificate.h"

#include <QRandomGenerator>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace velor::test {

namespace {

// Turns an OpenSSL free function into a unique_ptr deleter type, so one template serves keys,
// certificates, extensions and BIOs.
template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;
using File = std::unique_ptr<BIO, Deleter<BIO_free_all>>;

// Takes the oldest queued OpenSSL error; a longer message is cut to fit the 256-byte buffer.
QString lastError(const char* step) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLatin1(text);
}

// The extensions "openssl req -x509" adds by default, so the certificate can be its own
// trust anchor, plus the names the peer is checked against.
bool addExtensions(X509* cert, const QString& altNames) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // With the certificate as both issuer and subject, "keyid:always" takes the authority key
    // identifier from the certificate's own key.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const QByteArray names = altNames.toLatin1();
    const std::pair<int, const char*> wanted[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"},
        {NID_subject_alt_name, names.constData()},
    };
    for (const auto& [nid, value] : wanted) {
        Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
        if (!ext || !X509_add_ext(cert, ext.get(), -1))
            return false;
    }
    return true;
}

} // namespace

bool MakeSelfSignedCertificate(const QString& certFile, const QString& keyFile,
                               const QString& altNames, QString* error) {
    QString ignored;
    // Refers to the caller's string or a local one, so the failure paths can assign to it without
    // checking for null.
    QString& why = error ? *error : ignored;
    Key key(EVP_EC_gen("P-256"));
    if (!key) {
        why = lastError("key");
        return false;
    }
    Certificate cert(X509_new());
    X509_NAME* name = cert ? X509_get_subject_name(cert.get()) : nullptr;
    // The && chain stops at the first failing step. Shifting the random 64-bit value right by one
    // clears the top bit, so the serial is never negative. The window runs from 24·3600 s before
    // now to 2·24·3600 s after, which makes three days. X509_sign returns the signature size, so
    // success is > 0.
    const bool built =
        name && X509_set_version(cert.get(), X509_VERSION_3) &&
        // Distinct serials: two certificates of one issuer name must not pass for each other.
        ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()),
                               qint64(QRandomGenerator::global()->generate64() >> 1)) &&
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600) &&
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600) &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("velor-test"), -1, -1,
                                   0) &&
        X509_set_issuer_name(cert.get(), name) && X509_set_pubkey(cert.get(), key.get()) &&
        addExtensions(cert.get(), altNames) && X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
    if (!built) {
        why = lastError("certificate");
        return false;
    }
    File keyOut(BIO_new_file(keyFile.toLocal8Bit().constData(), "w"));
    File certOut(BIO_new_file(certFile.toLocal8Bit().constData(), "w"));
    if (!keyOut || !certOut ||
        !PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_bio_X509(certOut.get(), cert.get())) {
        why = lastError("writing");
        return false;
    }
    return true;
}

} // namespace velor::test
