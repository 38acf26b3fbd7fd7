// libFuzzer target over the helpers that read text from the service or the user: they must
// never crash, and ParseAmount may fail only with ConversionError.

#include "core/CommonUtils.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkAmount(const QString& text) {
    try {
        const velor::Amount amount = ParseAmount(text);
        // What we send must read back to the same units.
        require(ParseAmount(AmountToWire(amount)) == amount);
    } catch (const ConversionError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QString name = QString::fromStdString(input.ConsumeRandomLengthString(16));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), static_cast<qsizetype>(rest.size()));
    const QString text = QString::fromUtf8(bytes);

    require(text.contains(ReplyValue(text, name)));

    // Splitting loses nothing but a trailing separator.
    for (const QChar separator : {RowSeparator, FieldSeparator, QChar(u'&')}) {
        QStringList list;
        SplitByChar(text, separator, list);
        QString joined = list.join(separator);
        if (text.endsWith(separator))
            joined += separator;
        require(joined == text);
    }

    const QString item = name + u'=' + text;
    const QByteArray payload =
        Base64Decode(QByteArray::fromPercentEncoding(EncodeDataParam({item}).toLatin1()));
    require(payload.startsWith("a:1:{") && payload.endsWith("\";}"));

    require(Base64Decode(Base64Encode(bytes)) == bytes);
    require(Base64Decode(bytes).size() <= bytes.size());

    const QString encoded = UrlEncode(bytes);
    require(QByteArray::fromPercentEncoding(encoded.toLatin1()) == bytes);

    checkAmount(text);
    return 0;
}
