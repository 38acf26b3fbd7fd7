#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <Qt>

namespace velor::widgets {

// One column of a grid: which field it shows and how, on screen and in print.
struct GridColumn {
    QString field;
    QString title;
    int width = 64; // pixels, without the grid line
    bool visible = true;
    Qt::Alignment alignment; // none: as the field (numbers right, texts left)
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int printWidth = 0;            // 0: the printout decides
    QString printFormat;           // "#,##0.00", "dd.mm.yyyy"; empty: as shown
    bool printDisplayText = false; // print the field's display text instead of its value

    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

using GridColumns = QList<GridColumn>;

// The column stream: a whole column collection, in order, written to and read from a device.
// Reading is all or nothing: a stream that is damaged or of another kind gives false and
// leaves `columns` untouched.
bool WriteGridColumns(QIODevice& device, const GridColumns& columns);
bool ReadGridColumns(QIODevice& device, GridColumns& columns);

} // namespace velor::widgets
