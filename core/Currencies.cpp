/*
 * Supplies the fixed list of currency choices, each shown as "code - name", and gets the short
 * code out of a chosen item or a typed code.
 */
#include "core/Currencies.h"

#include "core/CommonUtils.h"

namespace velor {

// A function-local static, built once on the first call and returned by reference, so every caller
// shares one list in one order.
const QStringList& CurrencyItems() {
    static const QStringList items{QStringLiteral("TL - Türk Lirası"),
                                   QStringLiteral("USD - Amerikan Doları"),
                                   QStringLiteral("EUR - Euro"),
                                   QStringLiteral("CAD - Kanada Doları"),
                                   QStringLiteral("DKK - Danimarka Kronu"),
                                   QStringLiteral("AZN - Azerbaycan Manatı"),
                                   QStringLiteral("SEK - İsveç Kronu"),
                                   QStringLiteral("CHF - İsviçre Frangı"),
                                   QStringLiteral("NOK - Norveç Kronu"),
                                   QStringLiteral("SAR - Suudi arab. Riyali"),
                                   QStringLiteral("KWD - Kuveyt Dinarı"),
                                   QStringLiteral("AUD - Avustralya Doları"),
                                   QStringLiteral("GBP - Sterlin"),
                                   QStringLiteral("RUB - Rus Rublesi"),
                                   QStringLiteral("RON - Yeni Rumen Leyi"),
                                   QStringLiteral("PKR - Pakistan Rupisi"),
                                   QStringLiteral("CNY - Çin Yuanı"),
                                   QStringLiteral("BGN - Bulgar Levası")};
    return items;
}

QString CurrencyCode(const QString& item) {
    // Trims before cutting so leading blanks do not take the code's places, and trims again after,
    // because a two-letter code keeps its separator: "TL - Türk Lirası" gives "TL " and then "TL".
    return TurkishCase(item.trimmed().left(3).trimmed(), 1);
}

} // namespace velor
