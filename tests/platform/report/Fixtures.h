#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/Engine.h"
#include "platform/report/Template.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace velor::report::test {

// A one-page A4 list in code: title, repeated column header, one row band over "Rows"
// (KOD, UNVAN, TUTAR), a footer with the sum, a summary at the bottom of the last page and a
// page footer with page numbers.
Report makeListReport();
std::shared_ptr<MapDataSet> makeRows(int count);
// An engine holding makeListReport() and `rows` rows, at a fixed clock.
std::unique_ptr<ReportEngine> makeListEngine(int rows);

// Texts of one prepared page, top to bottom.
QStringList pageTexts(const PreparedReport& report, int page);

// Runs a program and returns its standard output; nothing when it cannot start or fails.
std::optional<QByteArray> runTool(const QString& program, const QStringList& args);

// One entry of a zip file (libzip); nothing when absent.
std::optional<QByteArray> zipEntry(const QString& zipFile, const QString& name);
// Entry names of a zip file in their stored order.
QStringList zipNames(const QString& zipFile);

} // namespace velor::report::test
