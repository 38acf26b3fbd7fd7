/*
 * Builds a thirteen-field test table from plain Row values in one bulk load, and reads back the
 * IDs a table shows. Row holds one record's values, and Field gives each field's position by the
 * order of the addField calls. makeTable passes those positions to the loader, so the enum and the
 * addField list must stay in the same order.
 */
#pragma once

#include "platform/table/RecordTable.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velor::table::test {

// One row of the fixture table: the fields the list screens filter on, with optional empties.
struct Row {
    int id = 0;
    QString unvan = {};
    QString kod = {};
    // Defaults to 1, the active status, unlike the other numbers, which default to 0.
    int durum = 1;
    int kid = 0;
    int todid = 0;
    QString pbirim = {};
    QString tur = {};
    // Left empty, makeTable never calls setFloat, so the amount field is not written for that row.
    std::optional<double> bakiye = {};
    // An invalid date or time is not written either, while texts are written even when they are
    // empty.
    QDate tarih = {};
    QDate vade = {};
    QTime saat = {};
    QString aciklama = {};
};

// Field numbers of the table below, in order.
enum Field { ID, UNVAN, KOD, DURUM, KID, TODID, PBIRIM, TUR, BAKIYE, TARIH, VADE, SAAT, ACIKLAMA };

// caseInsensitive is passed to setFilterCaseInsensitive, so filters on the returned table ignore
// case unless a test passes false.
inline std::unique_ptr<RecordTable> makeTable(const std::vector<Row>& rows,
                                              bool caseInsensitive = true) {
    auto t = std::make_unique<RecordTable>(QStringLiteral("T_Test"));
    t->addField(QStringLiteral("ID"), FieldType::Integer);
    t->addField(QStringLiteral("UNVAN"), FieldType::Text, 250);
    t->addField(QStringLiteral("KOD"), FieldType::Text, 25);
    t->addField(QStringLiteral("DURUM"), FieldType::Integer);
    t->addField(QStringLiteral("KID"), FieldType::Integer);
    t->addField(QStringLiteral("TODID"), FieldType::Integer);
    t->addField(QStringLiteral("PBIRIM"), FieldType::Text, 5);
    t->addField(QStringLiteral("TUR"), FieldType::Text, 1);
    t->addField(QStringLiteral("BAKIYE"), FieldType::Amount);
    t->addField(QStringLiteral("TARIH"), FieldType::Date);
    t->addField(QStringLiteral("VADE"), FieldType::Date);
    t->addField(QStringLiteral("SAAT"), FieldType::Time);
    t->addField(QStringLiteral("ACIKLAMA"), FieldType::Memo);
    t->setFilterCaseInsensitive(caseInsensitive);
    // The row count lets the loader size itself up front, and each row is closed by endRow before
    // finish completes the load.
    auto load = t->bulkLoad(rows.size());
    for (const Row& r : rows) {
        load.beginRow();
        load.setInteger(ID, r.id);
        load.setText(UNVAN, r.unvan);
        load.setText(KOD, r.kod);
        load.setInteger(DURUM, r.durum);
        load.setInteger(KID, r.kid);
        load.setInteger(TODID, r.todid);
        load.setText(PBIRIM, r.pbirim);
        load.setText(TUR, r.tur);
        if (r.bakiye)
            load.setFloat(BAKIYE, *r.bakiye);
        if (r.tarih.isValid())
            load.setDate(TARIH, r.tarih);
        if (r.vade.isValid())
            load.setDate(VADE, r.vade);
        if (r.saat.isValid())
            load.setTime(SAAT, r.saat);
        load.setText(ACIKLAMA, r.aciklama);
        load.endRow();
    }
    load.finish();
    return t;
}

// The ID field of every row the table shows, in order.
inline std::vector<int> shownIds(const RecordTable& t) {
    std::vector<int> out;
    // rows() follows the table's current index and filter, so an ID hidden by a filter is left
    // out. The ID position is looked up by name on every row.
    for (const RecordId id : t.rows())
        out.push_back(t.integer(id, t.fieldIndex(u"ID")));
    return out;
}

// Takes day, month and year in that order and reverses them for QDate's year, month, day
// constructor.
inline QDate day(int d, int m, int y) {
    return QDate(y, m, d);
}

} // namespace velor::table::test
