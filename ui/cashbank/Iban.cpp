/*
 * Checks a typed IBAN in two steps. First it looks up the required length by the first two letters
 * in a fixed table of country codes. Then it computes the ISO 13616 remainder digit by digit, so
 * the long number is never held as a whole.
 */
#include "ui/cashbank/Iban.h"

#include <QHash>

namespace velor::cashbank {

namespace {

// Lengths of the IBAN registry, by country code.
const QHash<QString, int>& countryLengths() {
    // Built once on first call and shared by every later call. A country missing here makes every
    // IBAN of that country invalid.
    static const QHash<QString, int> lengths{
        {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16},
        {"BG", 22}, {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22},
        {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20},
        {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22},
        {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28},
        {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30},
        {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21},
        {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
        {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
        {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33},
        {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27},
        {"SO", 23}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29},
        {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30}};
    return lengths;
}

} // namespace

bool IsValidIban(const QString& typed) {
    // Only plain blanks are dropped. Tabs or other separators stay in and later fail the character
    // check.
    QString iban;
    for (const QChar c : typed)
        if (c != u' ')
            iban += c.toUpper();
    // A code not in the table, or input shorter than two characters, yields 0 and is refused
    // before any arithmetic.
    const int length = countryLengths().value(iban.left(2), 0);
    if (length == 0 || iban.size() != length)
        return false;
    // Country and check digits go to the end; letters count as 10 (A) to 35 (Z).
    const QString moved = iban.mid(4) + iban.left(4);
    // The running remainder stays below 97. So rest * 100 + 35 peaks at 9635 and never overflows
    // an int.
    int rest = 0;
    for (const QChar c : moved) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            rest = (rest * 10 + (u - u'0')) % 97;
        else if (u >= u'A' && u <= u'Z')
            rest = (rest * 100 + (u - u'A' + 10)) % 97;
        else
            return false;
    }
    return rest == 1;
}

} // namespace velor::cashbank
