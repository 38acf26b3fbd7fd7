/*
 * Saves and restores a grid's columns in a file of its own under a settings folder, through the
 * grid's saveColumns and restoreColumns, and widens one column to take up the width the others
 * leave.
 */
#include "platform/widgets/GridLayout.h"

#include "platform/widgets/DBGrid.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr int MinimumFitWidth = 50;

} // namespace

QString GridLayoutPath(const velor::widgets::DBGrid* grid, const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(grid->objectName().toLower() + QStringLiteral("2.pgr"));
}

bool SaveGridLayout(const velor::widgets::DBGrid* grid, const QString& settingsFolder) {
    // A grid with no object name has no file name, so nothing is written.
    if (!grid || grid->objectName().isEmpty())
        return false;
    // Written aside and renamed, so a failed write never leaves half a layout behind.
    QSaveFile file(GridLayoutPath(grid, settingsFolder));
    // If saveColumns fails, commit is never reached and QSaveFile drops its temporary file,
    // leaving any earlier layout in place.
    return file.open(QIODevice::WriteOnly) && grid->saveColumns(file) && file.commit();
}

bool RestoreGridLayout(velor::widgets::DBGrid* grid, const QString& settingsFolder) {
    if (!grid || grid->objectName().isEmpty())
        return false;
    QFile file(GridLayoutPath(grid, settingsFolder));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    return grid->restoreColumns(file);
}

void FitGridColumn(velor::widgets::DBGrid* grid, const QString& field, int totalWidth) {
    if (!grid)
        return;
    int target = -1;
    // Scans from the right and stops at the first match, so when two visible columns show the same
    // field, the later one is widened.
    for (int i = grid->columnCount() - 1; i >= 0 && target < 0; --i) {
        const auto& c = grid->column(i);
        if (c.visible && c.field.compare(field, Qt::CaseInsensitive) == 0)
            target = i;
    }
    if (target < 0)
        return;
    int others = 0;
    int visible = 0;
    for (int i = 0; i < grid->columnCount(); ++i) {
        const auto& c = grid->column(i);
        if (!c.visible)
            continue;
        ++visible;
        if (i != target)
            others += c.width;
    }
    // E.g. totalWidth 800, visible widths 100 and 200 besides the target, and a grid line of 1:
    // 800 - 300 - 3 = 497.
    int width = totalWidth - others - visible * velor::widgets::DBGrid::GridLineWidth;
    if (width <= MinimumFitWidth)
        width = MinimumFitWidth;
    // One repaint for the change, and the focus stays where it was.
    const bool hadFocus = grid->hasFocus();
    grid->setUpdatesEnabled(false);
    grid->setGridColumnWidth(target, width);
    grid->setUpdatesEnabled(true);
    if (hadFocus && !grid->hasFocus())
        grid->setFocus();
}
