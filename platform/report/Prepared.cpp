/*
 * Converts page sizes from millimetres and rebuilds reading order from positioned texts.
 * `ReadingRows` drops blank texts, groups the rest into rows by their tops, and orders each row
 * from left to right. `plainText` runs that over every page and joins cells with tabs and rows
 * with newlines.
 */
#include "platform/report/Prepared.h"

#include "platform/report/Units.h"

#include <algorithm>

namespace velor::report {

double PreparedPage::widthPx() const {
    return mmToPx(widthMm);
}

double PreparedPage::heightPx() const {
    return mmToPx(heightMm);
}

std::vector<std::vector<const PreparedText*>> ReadingRows(const PreparedPage& page) {
    // A text joins a row when its top lies within this distance of the row's first top, not the
    // previous text's top. For example, tops 100, 102 and 104 give one row for 100 and 102, then a
    // new row at 104.
    constexpr double SameRow = 3.0; // px
    std::vector<const PreparedText*> texts;
    for (const PreparedItem& item : page.items) {
        // Whitespace-only texts are skipped, so empty cells do not create columns or rows.
        if (const auto* t = std::get_if<PreparedText>(&item); t && !t->text.trimmed().isEmpty())
            texts.push_back(t);
    }
    // The stable sort keeps page item order for texts that share a top.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto* a, const auto* b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const PreparedText*>> rows;
    double rowTop = 0;
    for (const PreparedText* t : texts) {
        if (rows.empty() || t->rect.top() - rowTop > SameRow) {
            rows.emplace_back();
            rowTop = t->rect.top();
        }
        rows.back().push_back(t);
    }
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const auto* a, const auto* b) {
            return a->rect.left() < b->rect.left();
        });
    }
    return rows;
}

QString PreparedReport::plainText() const {
    QStringList lines;
    for (const PreparedPage& page : pages) {
        for (const auto& row : ReadingRows(page)) {
            QStringList cells;
            for (const PreparedText* t : row)
                cells << QString(t->text).replace(u'\n', u' ');
            lines << cells.join(u'\t');
        }
    }
    return lines.join(u'\n');
}

} // namespace velor::report
