/*
 * Maps each export format to its writer and to a file extension. ExportReport dispatches on the
 * format, and for every single-file format it adds the target name to `written` after a successful
 * write. JPG is handed `written` itself because it produces one file per page.
 */
#include "platform/report/Export.h"

#include "platform/report/ExportWriters.h"

namespace velor::report {

QString ExportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Xls:
        return QStringLiteral("xls");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Doc:
        return QStringLiteral("doc");
    case ExportFormat::Jpg:
        return QStringLiteral("jpg");
    case ExportFormat::Ods:
        return QStringLiteral("ods");
    case ExportFormat::Odt:
        return QStringLiteral("odt");
    }
    // Reached only for a value outside the enumerators; the caller then gets an empty extension.
    return {};
}

bool ExportReport(const PreparedReport& report, ExportFormat format, const QString& fileName,
                  const ExportOptions& options, QString* error, QStringList* written) {
    bool ok = false;
    switch (format) {
    case ExportFormat::Pdf:
        ok = WritePdf(report, fileName, options, error);
        break;
    case ExportFormat::Xls:
        ok = WriteXls(report, fileName, options, error);
        break;
    case ExportFormat::Xlsx:
        ok = WriteXlsx(report, fileName, options, error);
        break;
    case ExportFormat::Doc:
        ok = WriteRtf(report, fileName, options, error);
        break;
    case ExportFormat::Jpg:
        // Returns at once so the page files WriteJpeg lists are not followed by a second entry for
        // fileName.
        return WriteJpeg(report, fileName, options, error, written);
    case ExportFormat::Ods:
        ok = WriteOds(report, fileName, options, error);
        break;
    case ExportFormat::Odt:
        ok = WriteOdt(report, fileName, options, error);
        break;
    }
    if (ok && written)
        *written << fileName;
    return ok;
}

} // namespace velor::report
