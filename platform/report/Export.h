#pragma once

#include "platform/report/Prepared.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace velor::report {

enum class ExportFormat { Pdf, Xls, Xlsx, Doc, Jpg, Ods, Odt };

struct ExportOptions {
    // Document properties (PDF information and XMP, office document metadata).
    QString title = QStringLiteral("Velor PDF Dosyası");
    QString subject = QStringLiteral("Velor PDF Dosyası");
    QString author = QStringLiteral("Velor");
    // The creation time written into documents; now when not set.
    QDateTime timestamp;
    // JPG: quality and resolution of the page pictures.
    int jpegQuality = 95;
    int jpegDpi = 150;
    // Called after each page; returning false cancels the export.
    std::function<bool(int done, int total)> progress;
};

// Writes the prepared report. JPG writes one picture per page: the file name itself for the
// first page and "<name>_<n>.jpg" for page n; `written` receives every file made.
bool ExportReport(const PreparedReport& report, ExportFormat format, const QString& fileName,
                  const ExportOptions& options = {}, QString* error = nullptr,
                  QStringList* written = nullptr);

// The extension without a dot ("pdf", "xls", ..., "doc" for RTF).
QString ExportExtension(ExportFormat format);

} // namespace velor::report
