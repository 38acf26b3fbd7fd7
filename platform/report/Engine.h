#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

namespace velor::report {

// Holds one template and the named data sets it reads, and prepares pages from them.
// Preparation works on a copy of the template, so the behaviour hooks that change objects
// while pages are laid out never alter the template itself.
class ReportEngine {
public:
    ReportEngine() = default;

    void setReport(Report report) { m_report = std::move(report); }
    Report& report() { return m_report; }
    const Report& report() const { return m_report; }

    // Registering a name again replaces the set; names are compared case-insensitively.
    void registerDataSet(const QString& name, std::shared_ptr<const DataSet> set);
    void unregisterDataSet(const QString& name);
    void clearDataSets() { m_sets.clear(); }
    const DataSet* dataSet(const QString& name) const;
    bool hasDataSet(const QString& name) const { return dataSet(name) != nullptr; }

    // The moment [Date] and [Time] print; the current time when not set.
    void setClock(const QDateTime& now) { m_clock = now; }

    // Lays the report out into pages. Page numbers and the total page count are final.
    std::shared_ptr<const PreparedReport> prepare() const;

private:
    friend class Preparer;
    Report m_report;
    QHash<QString, std::shared_ptr<const DataSet>> m_sets; // upper-case name
    QDateTime m_clock;
};

} // namespace velor::report
