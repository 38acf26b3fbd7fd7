#pragma once

#include <QString>

namespace velor::widgets {
class DBGrid;
}

// Saved grid layouts and the column that absorbs a grid's free width.

// The layout file of a grid: the settings folder, the grid's name in lower case, "2.pgr"
// ("ck_dbgrid2.pgr").
QString GridLayoutPath(const velor::widgets::DBGrid* grid, const QString& settingsFolder);
// Writes the grid's whole column collection; errors are ignored (false tells them).
bool SaveGridLayout(const velor::widgets::DBGrid* grid, const QString& settingsFolder);
// Reads the layout file when it exists; a missing or unreadable file keeps the columns the
// grid has (false tells it).
bool RestoreGridLayout(velor::widgets::DBGrid* grid, const QString& settingsFolder);
// Gives the last column showing `field` the width the other visible columns leave of
// `totalWidth`, one pixel of grid line per visible column taken off, and at least 50.
void FitGridColumn(velor::widgets::DBGrid* grid, const QString& field, int totalWidth);
