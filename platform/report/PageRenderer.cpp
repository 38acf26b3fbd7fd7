/*
 * Paints one prepared page with a `QPainter`. Items are drawn in page order, so later items cover
 * earlier ones. Each text draws its style's frame and fill, then its lines one by one, clipped to
 * its rectangle when it is marked as too large. Fonts are resolved for the device resolution once
 * per call, while metrics are built lazily and only for right- or centre-aligned text. On the PDF
 * engine, linked text goes through a `QTextDocument` so the link survives. `renderToDevice`
 * supplies the report-pixel-to-device transform that `render` expects.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/TextLayout.h"
#include "platform/report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QTextDocument>

#include <vector>

namespace velor::report {

namespace {

// Returns early when there is neither fill nor frame, so untouched painter state costs nothing.
void drawFrame(QPainter& p, const QRectF& r, const TextStyle& s) {
    const bool rounded = s.cornerRadius > 0;
    if (!s.fill.isValid() && !s.frame.any())
        return;
    if (rounded) {
        // A rounded rectangle is one closed outline, so the per-side flags only decide whether it
        // gets a pen; all four sides are drawn whenever any side is set.
        p.setPen(s.frame.any() ? QPen(s.frame.color, s.frame.width) : QPen(Qt::NoPen));
        p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(r, s.cornerRadius, s.cornerRadius);
        return;
    }
    if (s.fill.isValid())
        p.fillRect(r, s.fill);
    if (s.frame.any()) {
        // Square caps extend each side by half the pen width, so two adjacent sides meet in a
        // closed corner instead of a notch.
        p.setPen(QPen(s.frame.color, s.frame.width, Qt::SolidLine, Qt::SquareCap));
        if (s.frame.left)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (s.frame.top)
            p.drawLine(r.topLeft(), r.topRight());
        if (s.frame.right)
            p.drawLine(r.topRight(), r.bottomRight());
        if (s.frame.bottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

// Qt's PDF writer turns the anchors of a text document into link annotations; plain text
// drawing has no way to carry a link.
void drawLinkedText(QPainter& p, const PreparedText& t, const TextStyle& s) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(s.font);
    // Clamped to at least 1 px, so a cell narrower than both gaps still lays out. For example, a 3
    // px rect with gapX 2 gives -1 and becomes 1.
    doc.setTextWidth(std::max(1.0, t.rect.width() - 2 * s.gapX));
    const QString align = s.hAlign == HAlign::Right    ? QStringLiteral("right")
                          : s.hAlign == HAlign::Center ? QStringLiteral("center")
                                                       : QStringLiteral("left");
    // The text is already broken into lines, so newlines become `<br>`. Only horizontal alignment
    // is carried over; the block starts at the top gap whatever the vertical alignment says.
    doc.setHtml(QStringLiteral("<p align=\"%1\" style=\"margin:0\"><a href=\"%2\" "
                               "style=\"color:%3; text-decoration:none\">%4</a></p>")
                    .arg(align, t.link.toHtmlEscaped(), s.color.name(),
                         t.text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))));
    p.save();
    p.translate(t.rect.left() + s.gapX, t.rect.top() + s.gapY);
    QAbstractTextDocumentLayout::PaintContext context;
    // The anchor's inline colour and the palette colour are both set to the style colour, so the
    // link looks like the surrounding plain text.
    context.palette.setColor(QPalette::Text, s.color);
    doc.documentLayout()->draw(&p, context);
    p.restore();
}

} // namespace

void PageRenderer::render(QPainter& p, int pageIndex, double fontDpi) const {
    // An out-of-range page index draws nothing.
    if (pageIndex < 0 || pageIndex >= m_report.pageCount())
        return;
    const PreparedPage& page = m_report.pages[pageIndex];
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Fonts and their metrics for this device, made once per style.
    std::vector<QFont> fonts;
    // `QFontMetricsF` has no default constructor, so each slot stays null until a right- or
    // centre-aligned line first needs it.
    std::vector<std::unique_ptr<QFontMetricsF>> metrics;
    fonts.reserve(m_report.styles.size());
    for (const TextStyle& s : m_report.styles) {
        fonts.push_back(FontForDevice(s.font, fontDpi));
        metrics.push_back(nullptr);
    }
    // -1 means the painter's font is unknown, which forces `setFont` on the next plain text.
    // Consecutive texts of the same style then skip `setFont`.
    int currentFont = -1;

    for (const PreparedItem& item : page.items) {
        if (const auto* t = std::get_if<PreparedText>(&item)) {
            const TextStyle& s = m_report.styles[t->style];
            // The frame and fill are drawn even for empty text, so empty cells still show their
            // borders.
            drawFrame(p, t->rect, s);
            if (t->text.isEmpty())
                continue;
            // On any other device the linked text is drawn as plain text and the link is dropped.
            if (!t->link.isEmpty() && p.paintEngine() &&
                p.paintEngine()->type() == QPaintEngine::Pdf) {
                drawLinkedText(p, *t, s);
                currentFont = -1;
                continue;
            }
            if (currentFont != t->style) {
                p.setFont(fonts[t->style]);
                currentFont = t->style;
            }
            p.setPen(s.color);
            if (t->clip) {
                p.save();
                // Intersecting the clip keeps any clip the caller already set; `save`/`restore`
                // undo only this one.
                p.setClipRect(t->rect, Qt::IntersectClip);
            }
            const auto lines = QStringView(t->text).split(u'\n');
            // Each line advances by the style's fixed line height. With Center, for example, top
            // 100, height 40 and two 14 px lines give a text height of 28 and a first line at y =
            // 106. Center ignores gapY, while Top and Bottom use it.
            const double textHeight = lines.size() * s.lineHeight;
            double y = t->rect.top() + s.gapY;
            if (s.vAlign == VAlign::Center)
                y = t->rect.top() + (t->rect.height() - textHeight) / 2;
            else if (s.vAlign == VAlign::Bottom)
                y = t->rect.bottom() - s.gapY - textHeight;
            const double left = t->rect.left() + s.gapX;
            const double width = t->rect.width() - 2 * s.gapX;
            for (const QStringView line : lines) {
                const QString text = line.toString();
                double x = left;
                // Left-aligned lines need no measuring; lines that are too wide simply run past
                // the right edge unless `clip` is set.
                if (s.hAlign == HAlign::Right || s.hAlign == HAlign::Center) {
                    if (!metrics[t->style])
                        metrics[t->style] =
                            std::make_unique<QFontMetricsF>(fonts[t->style], p.device());
                    const double w = metrics[t->style]->horizontalAdvance(text);
                    // For example, left 10, width 100 and a 30 px line give x = 80 for Right and
                    // 45 for Center.
                    x = s.hAlign == HAlign::Right ? left + width - w : left + (width - w) / 2;
                }
                // `drawText` takes a baseline, hence the added ascent.
                p.drawText(QPointF(x, y + s.ascent), text);
                y += s.lineHeight;
            }
            if (t->clip)
                p.restore();
            if (t->clip)
                currentFont = -1; // restore() brought the old font back
        } else if (const auto* l = std::get_if<PreparedLine>(&item)) {
            // Flat caps end the stroke exactly at the line's endpoints, so rules do not overshoot
            // cell edges.
            p.setPen(QPen(l->color, l->width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(l->line);
        } else if (const auto* pic = std::get_if<PreparedPicture>(&item)) {
            // The image is scaled into the rectangle that was already fitted to its aspect.
            p.drawImage(pic->rect, pic->image);
        }
    }
}

void PageRenderer::renderToDevice(QPainter& painter, int page) const {
    const double deviceDpi = painter.device()->logicalDpiY();
    painter.save();
    // Scaling by device dpi over `PxPerInch` maps report pixels onto device pixels, and the same
    // dpi sizes the fonts so text matches the scaled geometry.
    painter.scale(deviceDpi / PxPerInch, deviceDpi / PxPerInch);
    render(painter, page, deviceDpi);
    painter.restore();
}

} // namespace velor::report
