/*
 * Prints prepared reports through `QPrinter`. The range text is turned into 1-based page numbers,
 * which are converted to 0-based indices when pages are looked up. Each page gets its own paper
 * size and orientation before it is started. The overload that takes a printer name checks the
 * name first, then hands off to the `QPrinter` overload. Copies use the driver when it supports
 * them; otherwise the page list is repeated.
 */
#include "platform/report/Printing.h"

#include "platform/report/PageRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <set>

namespace velor::report {

// Returns 1-based page numbers in the order they are first mentioned, dropping duplicates,
// out-of-range numbers and unparsable parts. For example, "3, 1-2, 2, 9" with 5 pages gives 3, 1,
// 2.
std::vector<int> ParsePageRange(const QString& text, int pageCount) {
    std::vector<int> pages;
    std::set<int> seen;
    const auto add = [&](int page) {
        if (page >= 1 && page <= pageCount && seen.insert(page).second)
            pages.push_back(page);
    };
    // An empty or blank range means every page.
    if (text.trimmed().isEmpty()) {
        for (int p = 1; p <= pageCount; ++p)
            add(p);
        return pages;
    }
    for (const QString& rawPart : text.split(u',', Qt::SkipEmptyParts)) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        // The split is at the first dash, so "-3" means 1 to 3 and "4-" means 4 to the last page.
        const qsizetype dash = part.indexOf(u'-');
        if (dash < 0) {
            bool ok = false;
            const int p = part.toInt(&ok);
            if (ok)
                add(p);
            continue;
        }
        bool okFrom = true;
        bool okTo = true;
        const QString fromText = part.left(dash).trimmed();
        const QString toText = part.mid(dash + 1).trimmed();
        const int from = fromText.isEmpty() ? 1 : fromText.toInt(&okFrom);
        const int to = toText.isEmpty() ? pageCount : toText.toInt(&okTo);
        if (!okFrom || !okTo)
            continue;
        // Reversed ranges are accepted and printed in ascending order, and the bounds are clipped.
        // For example, "0-99" with 10 pages gives 1 to 10.
        const int lo = std::max(1, std::min(from, to));
        const int hi = std::min(pageCount, std::max(from, to));
        for (int p = lo; p <= hi; ++p)
            add(p);
    }
    return pages;
}

QPageLayout PageLayoutOf(const PreparedPage& page) {
    // Printers know their papers upright: a wide page is a standard paper turned, so the
    // driver picks the A5 tray rather than a custom size it may not feed.
    const bool landscape = page.widthMm > page.heightMm + 0.01;
    const QSizeF upright =
        landscape ? QSizeF(page.heightMm, page.widthMm) : QSizeF(page.widthMm, page.heightMm);
    // Fuzzy matching lets a size close to a standard paper be taken as that paper.
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool PrintReport(const PreparedReport& report, QPrinter& printer, const QString& pageRange,
                 int copies, QString* error) {
    const std::vector<int> pages = ParsePageRange(pageRange, report.pageCount());
    if (pages.empty()) {
        if (error)
            *error = QStringLiteral("Yazdırılacak sayfa yok.");
        return false;
    }
    // Out-of-range copy counts are clamped rather than rejected.
    copies = std::clamp(copies, 1, 99);
    // Full-page mode puts the painter origin at the paper corner, matching the zero margins and
    // the report's paper coordinates.
    printer.setFullPage(true);
    printer.setDocName(report.name);
    int passes = copies;
    // Without driver support, each pass sends the whole page list again, so copies still come out
    // collated.
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(true);
        passes = 1;
    }
    // The first page's layout must be set before `begin()`; later pages set theirs just before
    // `newPage()`, so each page can differ in size or orientation.
    printer.setPageLayout(PageLayoutOf(report.pages[pages.front() - 1]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Yazıcı başlatılamadı.");
        return false;
    }
    const PageRenderer renderer(report);
    bool first = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (const int page : pages) {
            if (!first) {
                printer.setPageLayout(PageLayoutOf(report.pages[page - 1]));
                printer.newPage();
            }
            first = false;
            renderer.renderToDevice(painter, page - 1);
        }
    }
    // A failure while finishing the job is reported through the return value, but no error text is
    // set.
    return painter.end();
}

bool PrintReport(const PreparedReport& report, const QString& printerName, const QString& pageRange,
                 int copies, QString* error) {
    // Without a name, the system default printer is used.
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.trimmed();
    // Qt falls back to another printer for a name it does not know; a printout must never
    // come out of a printer the user did not choose.
    if (!name.isEmpty() && QPrinterInfo::printerInfo(name).isNull()) {
        if (error)
            *error = QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName);
        return false;
    }
    if (!name.isEmpty())
        printer.setPrinterName(name);
    // The name comparison also catches a substituted printer, and `isValid` rejects a missing
    // default printer when no name was given.
    if (!printer.isValid() || (!name.isEmpty() && printer.printerName() != name)) {
        if (error)
            *error = QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName);
        return false;
    }
    return PrintReport(report, printer, pageRange, copies, error);
}

QStringList PrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

} // namespace velor::report
