#pragma once

#include "core/Amount.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QIODevice;

namespace velor::service {

// The named parts of a multipart upload as the form body the dispatcher reads: "%", "&" and
// "=" are escaped, every other byte (binary file contents included) passes as it is.
QByteArray FormBodyFromParts(const std::vector<std::pair<QByteArray, QByteArray>>& parts);

// Inflates one gzip member into `out`. False when the bytes are not gzip, are damaged, carry
// anything after the member, or would inflate beyond `maxBytes`.
bool Gunzip(const QByteArray& gz, QIODevice& out, qint64 maxBytes);

// One account of an uploaded database, as the import creates it.
struct ImportedAccount {
    QString kod;
    QString okod;
    QString unvan;
    QString yetkili;
    QString gsm;
    QString tel;
    QString faks;
    QString adres;
    QString il;
    QString ilce;
    QString vdaire;
    QString vno;
    QString eposta;
    QString web;
    Amount bakiye; // opening balance: positive is a debit of the account, negative a credit
    bool active = true;
};

// At most this many accounts are read from one upload.
inline constexpr int MaxImportedAccounts = 100000;

// Reads the accounts of an uploaded SQLite database: table "Cari" with at least the column
// "UNVAN" (see service/README.md for the columns read). The file is opened read-only and
// immutable, with triggers, views, virtual tables, attachments, extensions and every
// statement but reading refused, and a bound on the work done. Nothing when the file is not
// such a database or a value cannot be read; `why` then says what failed.
std::optional<std::vector<ImportedAccount>> ReadImportedAccounts(const QString& path,
                                                                 QString* why = nullptr);

} // namespace velor::service
