/*
 * Builds an SQL list of quoted one-character codes: u"BX" gives "('B', 'X')", with a comma only
 * before later codes.
 */
#include "core/MovementSides.h"

namespace velor {

QByteArray SqlCodeList(std::u16string_view codes) {
    QByteArray list = "(";
    for (const char16_t code : codes) {
        if (list.size() > 1)
            list += ", ";
        list += '\'';
        list += char(code);
        list += '\'';
    }
    list += ')';
    return list;
}

} // namespace velor
