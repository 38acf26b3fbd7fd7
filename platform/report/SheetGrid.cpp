/*
 * Lays the texts of all prepared pages out on one spreadsheet grid. Left edges from the whole
 * report are sorted, and any edge within SameColumn pixels of the last kept edge merges into that
 * column start. Each reading row of each page becomes one grid row. A text takes the last column
 * starting at or before it, moves right past columns its row already uses, and spans up to the
 * column before its right edge without reaching the next cell. Column widths come from the
 * distances between the column starts.
 */
#include "platform/report/ExportWriters.h"

#include <algorithm>
#include <set>

namespace velor::report {

namespace {

constexpr double SameColumn = 4.0; // px: texts whose left edges are this close share a column

} // namespace

SheetGrid BuildSheetGrid(const PreparedReport& report) {
    SheetGrid grid;
    std::vector<std::vector<std::vector<const PreparedText*>>> pages;
    pages.reserve(report.pages.size());
    std::vector<double> lefts;
    for (const PreparedPage& page : report.pages) {
        pages.push_back(ReadingRows(page));
        for (const auto& row : pages.back()) {
            for (const PreparedText* t : row)
                lefts.push_back(t->rect.left());
        }
    }
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columnLefts;
    for (const double x : lefts) {
        // Each edge is compared with the last kept start, not with the previous edge. For example,
        // lefts 10, 12, 15 and 40 give starts at 10, 15 and 40: 12 is within 4 of 10, and 15 is 5
        // past it.
        if (columnLefts.empty() || x - columnLefts.back() > SameColumn)
            columnLefts.push_back(x);
    }
    const auto columnOf = [&](double x) {
        // The 0.01 allowance lets a text whose left edge sits on a start, up to rounding, fall in
        // that column rather than the one before. A text left of every start falls in column 0.
        const auto it = std::upper_bound(columnLefts.begin(), columnLefts.end(), x + 0.01);
        return it == columnLefts.begin() ? 0 : int(it - columnLefts.begin()) - 1;
    };

    // The last column reaches to the right edge of the widest text.
    double right = columnLefts.empty() ? 0.0 : columnLefts.back();
    for (const auto& rows : pages) {
        for (const auto& row : rows) {
            for (const PreparedText* t : row)
                right = std::max(right, t->rect.right());
        }
    }
    const auto lastColumnBefore = [&](double x) {
        // Finds the last column that starts more than SameColumn before x. The result is -1 when
        // no start does.
        const auto it = std::lower_bound(columnLefts.begin(), columnLefts.end(), x - SameColumn);
        return int(it - columnLefts.begin()) - 1;
    };

    std::vector<double> widest;
    for (const auto& rows : pages) {
        for (const auto& row : rows) {
            std::set<int> used;
            double height = 0;
            const size_t first = grid.cells.size();
            for (const PreparedText* t : row) {
                int column = columnOf(t->rect.left());
                // When a second text of the row lands in an occupied column, it shifts to the next
                // free column. This shift can push columnCount past the number of measured starts.
                while (used.count(column))
                    ++column;
                used.insert(column);
                grid.cells.push_back({grid.rowCount, column, 1, t});
                grid.columnCount = std::max(grid.columnCount, column + 1);
                if (size_t(column) >= widest.size())
                    widest.resize(column + 1, 0.0);
                widest[column] = std::max(widest[column], t->rect.width());
                height = std::max(height, t->rect.height());
            }
            for (size_t i = first; i < grid.cells.size(); ++i) {
                SheetCell& c = grid.cells[i];
                int last = std::max(c.column, lastColumnBefore(c.text->rect.right()));
                // Only cells of the current row come after index first, so a span is clipped to
                // stop before the row's next cell.
                if (i + 1 < grid.cells.size())
                    last = std::min(last, grid.cells[i + 1].column - 1);
                c.span = std::max(1, last - c.column + 1);
            }
            grid.rowHeights.push_back(height);
            ++grid.rowCount;
        }
    }
    grid.columnWidths.resize(grid.columnCount, 0.0);
    for (int c = 0; c < grid.columnCount; ++c) {
        double span;
        // The width of a column is the gap to the next start. The last measured column reaches to
        // the rightmost text edge. Columns created only by shifting use their widest text. No
        // column is narrower than 16 px.
        if (size_t(c + 1) < columnLefts.size())
            span = columnLefts[c + 1] - columnLefts[c];
        else if (size_t(c + 1) == columnLefts.size())
            span = right - columnLefts[c];
        else
            span = widest[c];
        grid.columnWidths[c] = std::max(span, 16.0);
    }
    return grid;
}

QString SheetName(const QString& reportName) {
    QString name = reportName.trimmed();
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.replace(bad, u' ');
    name.truncate(31);
    return name.isEmpty() ? QStringLiteral("Rapor") : name;
}

} // namespace velor::report
