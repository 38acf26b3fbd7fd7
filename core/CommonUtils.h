#pragma once

#include "core/Amount.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <utility>

// Wire format helpers: request payloads, reply readers and the text forms of values.

// Raised when a text that must be a number is not one.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Serialises "key=value" items into the payload that follows "data=" or "sorgu=".
QString EncodeDataParam(const QStringList& items);
// Standard base64, CR LF after every 76 characters (also after a final full line).
QByteArray Base64Encode(const QByteArray& bytes);
// Ignores every character outside the alphabet; never fails.
QByteArray Base64Decode(const QByteArray& text);
QByteArray Base64Decode(const QString& text);
// Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ (upper-case hex).
QString UrlEncode(const QByteArray& bytes);
QString UrlEncode(const QString& text);
// The value of "name=" in a "&"-separated reply; empty when absent.
QString ReplyValue(const QString& reply, const QString& name);
// Splits at every separator; a trailing separator gives no empty last item.
void SplitByChar(const QString& text, QChar separator, QStringList& list);
QStringList SplitByChar(const QString& text, QChar separator);
// Seconds since 1970-01-01 counted on the local wall clock, with no time-zone shift.
// An invalid date gives 0.
std::int64_t ToUnixSeconds(const QDateTime& localDateTime);
QDateTime FromUnixSeconds(std::int64_t seconds);
// Reads "12.5" or "12,5" (blanks around allowed, exponent allowed), rounding half to even
// beyond four decimals; throws ConversionError for anything else, the empty text included.
velor::Amount ParseAmount(const QString& text);
// An amount as sent: 15 significant digits, trailing zeros dropped, "," separator.
QString AmountToWire(double value);
QString AmountToWire(velor::Amount value);
// MD5 of the trimmed UTF-8 text as 32 lower-case hex digits.
QString PasswordHash(const QString& password);
// The binary parameter form: base64 with "+" written as "%2B".
QString BinaryParam(const QByteArray& bytes);

// The list reply separators.
inline constexpr QChar RowSeparator = QChar(127);
inline constexpr QChar FieldSeparator = QChar(3);

// Common helpers that need no window.

QString TransactionTypeText(const QString& code);
QString ReminderTypeText(const QString& code);
// First and last date-time of a named range ("bugun", "bu_ay", "son_3_ay", ...) as of today.
std::pair<QDateTime, QDateTime> DateRangePreset(const QString& key);
std::pair<QDateTime, QDateTime> DateRangePreset(const QString& key, const QDate& today);
// Mode 1: to upper case; any other mode: to lower case. Single quotes become double quotes.
QString TurkishCase(const QString& text, int mode);
// One "like '*word*'" clause per word, joined by "and"; a quote in the words is doubled.
QString LikeFilter(const QString& field, const QString& words);
bool IsValidEmail(const QString& text);
bool IsValidDateText(const QString& text);
bool IsValidTimeText(const QString& text);
QString DaysLeftText(const QDate& from, const QDate& to);
QString NextCode(const QString& code);
// Half to even.
double RoundToDecimals(double value, int decimals);
QStringList SplitAtHash(const QString& text);
// Folder of the program file, with a trailing separator.
QString ProgramFolder();
// "major.minor.release".
QString ProgramVersion();
// First non-zero hardware address as "AA:BB:CC:DD:EE:FF"; empty without adapters.
QString AdapterAddress();
// True only inside a Flatpak or Snap sandbox.
bool IsStorePackaged();
// The path a desktop link points to.
QString ShortcutTarget(const QString& fileName);
