#pragma once

#include "platform/report/Template.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// Prepared pages: what the preview, the printer and every export draw or write. Coordinates
// are report pixels from the top-left corner of the paper.

namespace velor::report {

struct TextStyle {
    QFont font; // resolved family, point size for 96 dpi
    QColor color = Qt::black;
    QColor fill;
    FrameSpec frame;
    double cornerRadius = 0.0;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    double gapX = 2.0;
    double gapY = 1.0;
    double lineHeight = 0.0; // px
    double ascent = 0.0;     // px
};

struct PreparedText {
    QRectF rect;
    QString object; // the template object it came from
    // Lines already broken to the memo's width, joined by '\n'.
    QString text;
    int style = 0;
    // Some line is wider or the text taller than the memo: drawing clips to the rectangle.
    bool clip = false;
    // A number printed through a numeric format: spreadsheets keep the number itself, with
    // that many decimals and grouped thousands, or as it is (-1) when no format was given.
    bool numeric = false;
    signed char decimals = -1;
    double number = 0.0;
    QString link;
};

struct PreparedLine {
    QLineF line;
    QString object;
    QColor color = Qt::black;
    double width = 1.0;
};

struct PreparedPicture {
    QRectF rect; // where the picture is drawn (already fitted to its aspect)
    QString object;
    QImage image;
};

using PreparedItem = std::variant<PreparedText, PreparedLine, PreparedPicture>;

// Where one printed band landed on its page, and which items it put there.
struct PreparedBand {
    QString name;
    QRectF rect;
    bool stretches = false;
    size_t firstItem = 0; // items [firstItem, endItem) of the page
    size_t endItem = 0;
};

struct PreparedPage {
    double widthMm = 210.0;
    double heightMm = 297.0;
    std::vector<PreparedItem> items;
    std::vector<PreparedBand> bands;
    double widthPx() const;
    double heightPx() const;
};

struct PreparedReport {
    QString name;
    std::vector<TextStyle> styles;
    std::vector<PreparedPage> pages;
    // Problems met while preparing (unknown data sets or fields, expressions that did not
    // parse); the report still prepares.
    QStringList warnings;

    int pageCount() const { return int(pages.size()); }
    // Every text of the report in reading order, one per line: for tests and e-mail bodies.
    QString plainText() const;
};

// The non-empty texts of a page in reading order: rows from top to bottom (texts whose tops
// lie within a few pixels share a row), each row from left to right.
std::vector<std::vector<const PreparedText*>> ReadingRows(const PreparedPage& page);

} // namespace velor::report
