// libFuzzer target over the record tables' filter expressions, which the program builds from
// what the user types in its search boxes: any text either compiles or throws FilterError,
// and a compiled filter runs over rows of every field type without crashing.

#include "platform/table/RecordTable.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>

using namespace velor::table;

namespace {

struct Table {
    RecordTable t;
    Table() {
        const int id = t.addField("ID", FieldType::Integer);
        const int unvan = t.addField("UNVAN", FieldType::Text, 250);
        const int bakiye = t.addField("BAKIYE", FieldType::Amount);
        const int oran = t.addField("ORAN", FieldType::Float);
        const int tarih = t.addField("TARIH", FieldType::Date);
        const int saat = t.addField("SAAT", FieldType::Time);
        const int zaman = t.addField("ZAMAN", FieldType::DateTime);
        t.addField("NOT", FieldType::Memo);
        auto load = t.bulkLoad(3);
        for (int i = 0; i < 3; ++i) {
            load.beginRow();
            load.setInteger(id, i);
            if (i > 0) {
                load.setText(unvan, i == 1 ? u"İSTANBUL ÇAY" : u"o'nun * dükkanı");
                load.setAmount(bakiye, velor::Amount::fromUnits(-12345 * i));
                load.setFloat(oran, 0.5 * i);
                load.setDate(tarih, QDate(2024, 2, 29));
                load.setTime(saat, QTime(23, 59, 59));
                load.setDateTime(zaman, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
            }
            load.endRow();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Table table;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    RecordTable& t = table.t;
    t.setFiltered(false);
    t.setFilterCaseInsensitive(size % 2 == 0);
    try {
        t.setFilter(text);
    } catch (const FilterError&) {
        return 0;
    }
    t.setFiltered(true);
    for (t.first(); !t.eof(); t.next()) {
    }
    return 0;
}
