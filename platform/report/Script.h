#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/Template.h"

#include <QString>

#include <functional>
#include <memory>

namespace velor::report {

// What a template's behaviour sees while the report is prepared: the working copy of the
// report (free to change texts, visibility, heights and positions) and the data sets at their
// current rows.
class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    virtual Report& report() = 0;
    // The current value of a field; empty for unknown sets or fields.
    virtual Value value(const QString& dataSet, const QString& field) = 0;
    // Trimmed plain text of a field at the current row.
    QString text(const QString& dataSet, const QString& field) {
        return value(dataSet, field).toString().trimmed();
    }
    virtual const DataSet* dataSet(const QString& name) const = 0;
    virtual int page() const = 0;
    // The row (from 0) of the band being printed, for master data.
    virtual int row() const = 0;
};

// Behaviour attached to a template by name: the hooks run at the points where a report
// designer would put script code.
class ReportScript {
public:
    virtual ~ReportScript() = default;
    // Once before anything prints.
    virtual void onStart(ScriptContext&) {}
    // At the start of every page, before its headers.
    virtual void onPageStart(ScriptContext&) {}
    // Before a band prints (its row is current); may hide it or change its objects.
    virtual void beforeBand(ScriptContext&, Band&) {}
    virtual void afterBand(ScriptContext&, Band&) {}
};

class ScriptRegistry {
public:
    using Factory = std::function<std::unique_ptr<ReportScript>()>;
    static void add(const QString& name, Factory factory);
    // Null when no behaviour of that name is registered.
    static std::unique_ptr<ReportScript> create(const QString& name);
    static bool contains(const QString& name);
};

} // namespace velor::report
