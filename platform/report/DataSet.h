#pragma once

#include "platform/report/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace velor::report {

// A named table the report reads: rows as currently filtered and sorted by the source,
// values by field, and the text the source would display for a value.
class DataSet {
public:
    virtual ~DataSet() = default;

    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // -1 when the field is unknown; lookups are case-insensitive.
    virtual int fieldIndex(const QString& field) const = 0;
    virtual Value value(int row, int field) const = 0;
    // The source's display text; by default the plain text of the value.
    virtual QString displayText(int row, int field) const;
    // The row read outside a band that repeats over this set (a table's cursor).
    virtual int currentRow() const { return 0; }
};

// A data set over rows of values held in memory: the computed sets of the print window
// (`Firma`, `UserDetay`, `DataDetay`, `Toplam`, `xCariKart`…) and tests.
class MapDataSet final : public DataSet {
public:
    using DisplayFn = std::function<QString(const MapDataSet&, int row)>;

    MapDataSet() = default;
    explicit MapDataSet(const QStringList& fields);

    // Unknown keys add fields (earlier rows read them as empty).
    int addRow(const QVariantMap& values);
    void setValue(int row, const QString& field, const Value& value);
    void clear();
    // A display text for one field, computed from its row (e.g. amount and currency).
    void setDisplay(const QString& field, DisplayFn fn);
    void setCurrentRow(int row) { m_current = row; }
    // A single-row set from a value map: the look-up sets that have no table.
    static std::shared_ptr<MapDataSet> single(const QVariantMap& values);

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    int fieldIndex(const QString& field) const override;
    Value value(int row, int field) const override;
    QString displayText(int row, int field) const override;
    int currentRow() const override { return m_current; }

    Value value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

private:
    int ensureField(const QString& field);

    QStringList m_fields;
    QHash<QString, int> m_index; // upper-case name -> position
    std::vector<std::vector<Value>> m_rows;
    QHash<int, DisplayFn> m_display;
    int m_current = 0;
};

} // namespace velor::report
