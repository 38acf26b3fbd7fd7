#pragma once

#include <QString>

namespace velor::test {

// Writes a self-signed certificate and its private key as PEM files, for a name list in
// subjectAltName syntax ("IP:127.0.0.1,DNS:localhost"); valid from a day ago for three days.
// Made in-process, so the TLS tests need no command-line tool. On failure `error` says why.
bool MakeSelfSignedCertificate(const QString& certFile, const QString& keyFile,
                               const QString& altNames, QString* error = nullptr);

} // namespace velor::test
