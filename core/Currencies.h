#pragma once

#include <QString>
#include <QStringList>

namespace velor {

// The eighteen currencies every card editor, card search and the company editor offer, as
// "code - name", "TL - Türk Lirası" first.
const QStringList& CurrencyItems();

// The code of a list item or of a typed code: its first three characters in Turkish upper
// case ("USD - Amerikan Doları" gives "USD", "tl" gives "TL").
QString CurrencyCode(const QString& item);

} // namespace velor
