// DOC (RTF) and ODT: every text, line and picture of a page as a frame at its place on the
// paper, so the document looks like the printout and its texts stay editable.
#include "platform/report/ExportWriters.h"
#include "platform/report/OdfPackage.h"
#include "platform/report/Units.h"

#include <QBuffer>
#include <QHash>
#include <QSaveFile>

namespace velor::report {

namespace {

// Converts layout pixels to twips: 1440 / 96 = 15 twips per pixel, so a 100 px wide box becomes
// 1500 twips.
int twips(double px) {
    return qRound(px * 15.0); // 1440 twips per inch, 96 px per inch
}

// Millimetre lengths for ODF attributes, with two decimals and the unit attached, via pxToMm.
QString mmText(double px) {
    return QString::number(pxToMm(px), 'f', 2) + u"mm";
}

// Encodes a picture as PNG bytes in memory. RTF embeds these bytes as hex and ODT stores them as a
// package entry.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a whole RTF document as one string. The font and colour tables are filled while pages are
// written, so the header is assembled last and placed in front of the body.
class RtfWriter {
public:
    RtfWriter(const PreparedReport& report, const ExportOptions& o)
        : m_report(report)
        , m_o(o) {}

    // Returns the RTF bytes, or an empty array when the progress callback cancels. WriteRtf reads
    // an empty array as cancellation, which works because a finished document always has at least
    // its header. The paper size comes from the first page only.
    QByteArray write() {
        QString body;
        for (int p = 0; p < m_report.pageCount(); ++p) {
            if (p > 0)
                body += QStringLiteral("{\\pard\\plain\\page\\par}\n");
            // The page's text boxes hang from one small paragraph at its top.
            QString shapes;
            // m_lines holds frames for this page only. text() also appends single border sides to
            // it, so it must be reset before the page's items are visited.
            m_lines.clear();
            for (const PreparedItem& item : m_report.pages[p].items) {
                if (const auto* t = std::get_if<PreparedText>(&item))
                    shapes += text(*t);
                else if (const auto* l = std::get_if<PreparedLine>(&item))
                    m_lines += line(*l);
                else if (const auto* pic = std::get_if<PreparedPicture>(&item))
                    m_lines += picture(*pic);
            }
            // Text boxes hang inside a tiny paragraph (1 pt font, exact 20-twip line spacing) so
            // the anchor takes almost no room; the page's line and picture frames follow it.
            body += QStringLiteral("{\\pard\\plain\\fs2\\sl-20\\slmult0 ") + shapes +
                    QStringLiteral("\\par}\n") + m_lines;
            if (m_o.progress && !m_o.progress(p + 1, m_report.pageCount()))
                return {};
        }
        // Copied by value, so an empty report falls back to a default-constructed page for the
        // paper size.
        const PreparedPage first = m_report.pages.empty() ? PreparedPage() : m_report.pages[0];
        QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\uc1\\deff0\n{\\fonttbl");
        // Font numbers here match the \fN indexes font() handed out, starting at 0.
        for (int i = 0; i < m_fonts.size(); ++i)
            head += QStringLiteral("{\\f%1\\fswiss\\fcharset162 %2;}").arg(i).arg(m_fonts[i]);
        // The table opens with an empty entry, which is why color() returns indexes starting at 1.
        head += QStringLiteral("}\n{\\colortbl;");
        for (const QColor& c : m_colors)
            head += QStringLiteral("\\red%1\\green%2\\blue%3;")
                        .arg(c.red())
                        .arg(c.green())
                        .arg(c.blue());
        // The metadata strings pass through escape(), so braces and backslashes in a title cannot
        // break the group.
        head += QStringLiteral("}\n{\\info{\\title %1}{\\subject %2}{\\author %3}}\n")
                    .arg(escape(m_o.title), escape(m_o.subject), escape(m_o.author));
        head += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
                    .arg(twips(first.widthPx()))
                    .arg(twips(first.heightPx()));
        // Text passed through escape() is pure ASCII, so converting it to Latin-1 keeps it intact.
        return (head + body + u"}\n").toLatin1();
    }

private:
    static QString escape(const QString& s) {
        QString out;
        out.reserve(s.size());
        for (const QChar c : s) {
            const ushort u = c.unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += u'\\';
                out += c;
            } else if (c == u'\n') {
                out += QStringLiteral("\\line ");
            } else if (u < 128) {
                out += c;
            } else {
                out += QStringLiteral("\\u%1?").arg(short(u));
            }
        }
        return out;
    }

    // Returns the colour-table index for c, adding the colour on first use; a duplicate reuses the
    // earlier entry. The first colour gets 1 because entry 0 is the table's empty default.
    int color(const QColor& c) {
        const int i = int(m_colors.indexOf(c));
        if (i >= 0)
            return i + 1;
        m_colors << c;
        return int(m_colors.size());
    }

    // Returns the zero-based font-table index for a family, adding the family on first use, so the
    // same family always maps to the same \fN.
    int font(const QString& family) {
        const int i = int(m_fonts.indexOf(family));
        if (i >= 0)
            return i;
        m_fonts << family;
        return int(m_fonts.size()) - 1;
    }

    // Positions a paragraph frame relative to the page, which has no margins. The negative \absh
    // gives an exact height, and no text wraps around the frame. Width and height are kept at
    // least 1 twip so a zero-sized rectangle still forms a frame.
    static QString frame(const QRectF& r) {
        return QStringLiteral("\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\dxfrtext0"
                              "\\dfrmtxtx0\\dfrmtxty0\\nowrap")
            .arg(twips(r.left()))
            .arg(twips(r.top()))
            .arg(std::max(1, twips(r.width())))
            .arg(std::max(1, twips(r.height())));
    }

    // Builds a border on one side ("t" or "l" here) at least 2 twips wide. It registers the
    // colour, so the \brdrcf index exists when the header is built.
    QString border(const char* side, const FrameSpec& f) {
        return QStringLiteral("\\brdr%1\\brdrs\\brdrw%2\\brdrcf%3")
            .arg(QLatin1String(side))
            .arg(std::max(2, twips(f.width)))
            .arg(color(f.color));
    }

    // Texts are text-box shapes: RTF frames are opaque in some readers and paragraph shading
    // covers only the lines of text, so a filled bar would collapse or hide what lies on it.
    QString text(const PreparedText& t) {
        // Style indexes come from the prepared report, so t.style must be a valid position in
        // m_report.styles.
        const TextStyle& s = m_report.styles[t.style];
        // A blank text with neither fill nor border draws nothing, so no shape is written for it.
        if (t.text.isEmpty() && !s.fill.isValid() && !s.frame.any())
            return {};
        const QRectF& r = t.rect;
        // Readers fit a filled box with text to its text: the fill is a box of its own below.
        const QString fill = s.fill.isValid() ? fillShape(r, s) : QString();
        QString shape = shapeStart(r);
        const auto prop = [&](const char* name, const QString& value) {
            shape += shapeProperty(name, value);
        };
        // EMU per pixel: 914400 per inch / 96 = 9525, so a 2 px gap becomes 19050.
        const auto emu = [](double px) {
            return QString::number(qRound(px * 9525.0));
        };
        prop("shapeType", QStringLiteral("202"));
        prop("fFilled", QStringLiteral("0"));
        // A frame drawn on all four sides becomes the text box's own outline. Partial frames are
        // handled below as separate lines.
        prop("fLine", s.frame.all() ? QStringLiteral("1") : QStringLiteral("0"));
        if (s.frame.all()) {
            prop("lineColor", colorRef(s.frame.color));
            prop("lineWidth", emu(s.frame.width));
        }
        prop("dxTextLeft", emu(s.gapX));
        prop("dxTextRight", emu(s.gapX));
        prop("dyTextTop", emu(s.gapY));
        prop("dyTextBottom", emu(s.gapY));
        prop("anchorText", s.vAlign == VAlign::Center   ? QStringLiteral("1")
                           : s.vAlign == VAlign::Bottom ? QStringLiteral("2")
                                                        : QStringLiteral("0"));
        // Lines are already broken to the memo's width.
        prop("WrapText", QStringLiteral("2"));
        QString para = QStringLiteral("\\pard\\plain");
        para += s.hAlign == HAlign::Right    ? QStringLiteral("\\qr")
                : s.hAlign == HAlign::Center ? QStringLiteral("\\qc")
                                             : QStringLiteral("\\ql");
        // \fs counts half-points, so a 10 pt font gives \fs20; fractional sizes are rounded, so
        // 8.25 pt gives 17.
        para += QStringLiteral("\\f%1\\fs%2\\cf%3")
                    .arg(font(s.font.family()))
                    .arg(qRound(s.font.pointSizeF() * 2))
                    .arg(color(s.color));
        if (s.font.bold())
            para += QStringLiteral("\\b");
        if (s.font.italic())
            para += QStringLiteral("\\i");
        if (s.font.underline())
            para += QStringLiteral("\\ul");
        // The fill is put in front only here, once both shapes exist; the text box's own group is
        // still open for its \shptxt.
        shape = fill + shape;
        shape += QStringLiteral("{\\shptxt ") + para + u' ' + escape(t.text) +
                 QStringLiteral("\\par}}}\n");
        // Single sides (a rule above a block, a separator beside a column title) as lines.
        if (s.frame.any() && !s.frame.all()) {
            // Partial borders reuse line(), so each side lands in m_lines as a bordered frame
            // after the page's anchor paragraph.
            PreparedLine l;
            l.color = s.frame.color;
            l.width = s.frame.width;
            const auto side = [&](bool on, QPointF a, QPointF b) {
                if (!on)
                    return;
                l.line = QLineF(a, b);
                m_lines += line(l);
            };
            side(s.frame.top, r.topLeft(), r.topRight());
            side(s.frame.bottom, r.bottomLeft(), r.bottomRight());
            side(s.frame.left, r.topLeft(), r.bottomLeft());
            side(s.frame.right, r.topRight(), r.bottomRight());
        }
        return shape;
    }

    // Opens a shape group placed in page coordinates with no text wrap. Each call takes the next
    // m_shapes value for \shpz and derives \shplid from it, so ids and stacking order follow call
    // order across the whole document.
    QString shapeStart(const QRectF& r) {
        const QString head =
            QStringLiteral("{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4"
                           "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore"
                           "\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz%5\\shplid%6")
                .arg(twips(r.left()))
                .arg(twips(r.top()))
                .arg(twips(r.right()))
                .arg(twips(r.bottom()))
                .arg(m_shapes)
                .arg(1025 + m_shapes);
        ++m_shapes;
        return head;
    }

    static QString shapeProperty(const char* name, const QString& value) {
        return QStringLiteral("{\\sp{\\sn %1}{\\sv %2}}").arg(QLatin1String(name), value);
    }

    // Writes a filled, borderless shape that lies under a text. It is rounded when the style has a
    // corner radius and the box has height.
    QString fillShape(const QRectF& r, const TextStyle& s) {
        QString shape = shapeStart(r);
        const bool round = s.cornerRadius > 0 && r.height() > 0;
        // A 4 px radius on a 100×20 box gives 4 / 20 = 0.2, so adjustValue is 4320; the share is
        // capped at 0.5.
        shape += shapeProperty("shapeType", round ? QStringLiteral("2") : QStringLiteral("1"));
        if (round) // the corner as a share of the shorter side, in 1/21600
            shape += shapeProperty(
                "adjustValue",
                QString::number(qRound(
                    std::min(0.5, s.cornerRadius / std::min(r.width(), r.height())) * 21600)));
        shape += shapeProperty("fFilled", QStringLiteral("1"));
        shape += shapeProperty("fillColor", colorRef(s.fill));
        shape += shapeProperty("fLine", QStringLiteral("0"));
        return shape + QStringLiteral("}}\n");
    }

    // Packs a colour as red + green·256 + blue·65536, so pure blue (0,0,255) gives 16711680.
    static QString colorRef(const QColor& c) {
        return QString::number(c.red() + c.green() * 256 + c.blue() * 65536);
    }

    // Lines become the border of an empty frame: every RTF reader draws those.
    QString line(const PreparedLine& l) {
        const QLineF& ln = l.line;
        FrameSpec f;
        f.color = l.color;
        f.width = l.width;
        // A line counts as horizontal when its ends differ by under half a pixel vertically. It
        // becomes a 1 px high frame whose top border is the line, starting at the left end
        // whatever the drawing direction.
        if (std::abs(ln.dy()) < 0.5) {
            const QRectF r(std::min(ln.x1(), ln.x2()), ln.y1(), std::abs(ln.dx()), 1.0);
            return QStringLiteral("{\\pard\\plain") + frame(r) + border("t", f) +
                   QStringLiteral("\\fs2\\par}\n");
        }
        // Vertical lines work the same way: a 1 px wide frame with a left border, starting at the
        // upper end.
        if (std::abs(ln.dx()) < 0.5) {
            const QRectF r(ln.x1(), std::min(ln.y1(), ln.y2()), 1.0, std::abs(ln.dy()));
            return QStringLiteral("{\\pard\\plain") + frame(r) + border("l", f) +
                   QStringLiteral("\\fs2\\par}\n");
        }
        // Lines of any other slope produce no output.
        return {};
    }

    // Embeds the picture as hex PNG. \picw/\pich give its size in pixels and the goal values give
    // the frame's size in twips, so readers scale the picture to the layout rectangle.
    QString picture(const PreparedPicture& p) {
        const QByteArray png = pngOf(p.image);
        return QStringLiteral("{\\pard\\plain") + frame(p.rect) +
               QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                   .arg(p.image.width())
                   .arg(p.image.height())
                   .arg(twips(p.rect.width()))
                   .arg(twips(p.rect.height())) +
               QString::fromLatin1(png.toHex()) + QStringLiteral("}\\par}\n");
    }

    const PreparedReport& m_report;
    const ExportOptions& m_o;
    // The colour table in first-use order; a colour's position + 1 is its \cfN index.
    QList<QColor> m_colors;
    QStringList m_fonts;
    // Counts the shapes started so far; it feeds both z-order and shape ids.
    int m_shapes = 0;
    QString m_lines; // the page's lines and pictures, as frames
};

// Builds an ODT package. Every item becomes a page-anchored frame or line, and styles are
// collected into m_styles while the frames are generated. content.xml, styles.xml, meta.xml and
// the pictures are then written through OdfPackage.
class OdtWriter {
public:
    OdtWriter(const PreparedReport& report, const ExportOptions& o)
        : m_report(report)
        , m_o(o) {}

    // All frames are generated first because they fill m_styles and m_pictures, which content.xml
    // and the package need. Cancelling through progress stops before any file is written.
    bool write(const QString& fileName, QString* error) {
        QString frames;
        for (int p = 0; p < m_report.pageCount(); ++p) {
            for (const PreparedItem& item : m_report.pages[p].items) {
                if (const auto* t = std::get_if<PreparedText>(&item))
                    frames += text(*t, p + 1);
                else if (const auto* l = std::get_if<PreparedLine>(&item))
                    frames += line(*l, p + 1);
                else if (const auto* pic = std::get_if<PreparedPicture>(&item))
                    frames += picture(*pic, p + 1);
            }
            if (m_o.progress && !m_o.progress(p + 1, m_report.pageCount())) {
                if (error)
                    *error = QStringLiteral("İptal edildi.");
                return false;
            }
        }
        // Page-anchored frames need their pages: one empty paragraph per page.
        QString paragraphs = QStringLiteral("<text:p text:style-name=\"Pfirst\"/>");
        // Writes one empty paragraph for page 1 and a page-breaking one for each further page; 3
        // pages give Pfirst, Pbreak, Pbreak.
        for (int p = 1; p < m_report.pageCount(); ++p)
            paragraphs += QStringLiteral("<text:p text:style-name=\"Pbreak\"/>");

        const QString ns = QStringLiteral(
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
            "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\"");
        const QString content =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<office:document-content %1><office:automatic-styles>"
                           "<style:style style:name=\"Pfirst\" style:family=\"paragraph\"/>"
                           "<style:style style:name=\"Pbreak\" style:family=\"paragraph\">"
                           "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                           "%2</office:automatic-styles><office:body><office:text>%3%4"
                           "</office:text></office:body></office:document-content>\n")
                .arg(ns, m_styles, frames, paragraphs);
        // The paper size for every page is taken from the first page, or from a
        // default-constructed page when the report is empty.
        const PreparedPage first = m_report.pages.empty() ? PreparedPage() : m_report.pages[0];
        const QString styles =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<office:document-styles %1><office:automatic-styles>"
                           "<style:page-layout style:name=\"PL\"><style:page-layout-properties "
                           "fo:page-width=\"%2\" fo:page-height=\"%3\" fo:margin-top=\"0mm\" "
                           "fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" "
                           "fo:margin-right=\"0mm\" style:print-orientation=\"portrait\"/>"
                           "</style:page-layout></office:automatic-styles>"
                           "<office:master-styles><style:master-page style:name=\"Standard\" "
                           "style:page-layout-name=\"PL\"/></office:master-styles>"
                           "</office:document-styles>\n")
                .arg(ns, mmText(first.widthPx()), mmText(first.heightPx()));
        OdfPackage package(QStringLiteral("application/vnd.oasis.opendocument.text"));
        package.add(QStringLiteral("content.xml"), content.toUtf8(), QStringLiteral("text/xml"));
        package.add(QStringLiteral("styles.xml"), styles.toUtf8(), QStringLiteral("text/xml"));
        package.add(QStringLiteral("meta.xml"),
                    OdfPackage::meta(m_o.title, m_o.subject, m_o.author),
                    QStringLiteral("text/xml"));
        // Pictures go in under the same paths that picture() already put into the frames'
        // xlink:href.
        for (const auto& [path, png] : m_pictures)
            package.add(path, png, QStringLiteral("image/png"));
        return package.write(fileName, error);
    }

private:
    // Anchors a frame to a 1-based page number; the paragraphs built in write() make sure that
    // page exists.
    static QString anchor(int page) {
        return QStringLiteral("text:anchor-type=\"page\" text:anchor-page-number=\"%1\"").arg(page);
    }

    // Widths and heights under 0.5 px are raised to 0.5 px, so zero-sized rectangles still form a
    // frame.
    static QString place(const QRectF& r) {
        return QStringLiteral("svg:x=\"%1\" svg:y=\"%2\" svg:width=\"%3\" svg:height=\"%4\"")
            .arg(mmText(r.left()), mmText(r.top()), mmText(std::max(r.width(), 0.5)),
                 mmText(std::max(r.height(), 0.5)));
    }

    // Shared by every graphic style: frames are placed relative to the page's top-left corner and
    // lie over the text flow in the foreground.
    static QString pagePosition() {
        return QStringLiteral("style:wrap=\"run-through\" style:run-through=\"foreground\" "
                              "style:vertical-pos=\"from-top\" style:vertical-rel=\"page\" "
                              "style:horizontal-pos=\"from-left\" style:horizontal-rel=\"page\"");
    }

    // Gives an ODF border value such as "<width>mm solid #rrggbb" for a drawn side, or "none".
    static QString borderText(bool on, const FrameSpec& f) {
        return on ? QStringLiteral("%1mm solid %2")
                        .arg(pxToMm(f.width), 0, 'f', 2)
                        .arg(f.color.name())
                  : QStringLiteral("none");
    }

    // One graphic and one paragraph style per text style.
    std::pair<QString, QString> stylesFor(int index) {
        // Styles are created once per text style index and cached, so repeated texts share fr<n>
        // and P<n>; index 3 gives fr3 and P3.
        const auto it = m_textStyles.constFind(index);
        if (it != m_textStyles.constEnd())
            return *it;
        const TextStyle& s = m_report.styles[index];
        const QString g = QStringLiteral("fr%1").arg(index);
        const QString p = QStringLiteral("P%1").arg(index);
        m_styles +=
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\">"
                           "<style:graphic-properties %2 fo:padding=\"0mm\" "
                           "draw:stroke=\"none\" fo:border-left=\"%3\" fo:border-top=\"%4\" "
                           "fo:border-right=\"%5\" fo:border-bottom=\"%6\" %7 "
                           "draw:textarea-vertical-align=\"%8\"/></style:style>")
                .arg(g, pagePosition(), borderText(s.frame.left, s.frame),
                     borderText(s.frame.top, s.frame), borderText(s.frame.right, s.frame),
                     borderText(s.frame.bottom, s.frame),
                     s.fill.isValid()
                         ? QStringLiteral("fo:background-color=\"%1\" draw:fill=\"solid\" "
                                          "draw:fill-color=\"%1\"")
                               .arg(s.fill.name())
                         : QStringLiteral("draw:fill=\"none\""),
                     s.vAlign == VAlign::Center   ? QStringLiteral("middle")
                     : s.vAlign == VAlign::Bottom ? QStringLiteral("bottom")
                                                  : QStringLiteral("top"));
        // The horizontal gap becomes the left and right paragraph margins. The font family is
        // HTML-escaped because it lands inside an attribute.
        m_styles +=
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\">"
                           "<style:paragraph-properties fo:text-align=\"%2\" "
                           "fo:margin-left=\"%3\" fo:margin-right=\"%3\" "
                           "fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\"/>"
                           "<style:text-properties fo:font-family=\"%4\" "
                           "fo:font-size=\"%5pt\" fo:color=\"%6\"%7%8%9/></style:style>")
                .arg(p,
                     s.hAlign == HAlign::Right    ? QStringLiteral("end")
                     : s.hAlign == HAlign::Center ? QStringLiteral("center")
                                                  : QStringLiteral("start"),
                     mmText(s.gapX), s.font.family().toHtmlEscaped(),
                     QString::number(s.font.pointSizeF(), 'f', 1), s.color.name(),
                     s.font.bold() ? QStringLiteral(" fo:font-weight=\"bold\"") : QString(),
                     s.font.italic() ? QStringLiteral(" fo:font-style=\"italic\"") : QString(),
                     s.font.underline()
                         ? QStringLiteral(" style:text-underline-style=\"solid\" "
                                          "style:text-underline-width=\"auto\" "
                                          "style:text-underline-color=\"font-color\"")
                         : QString());
        m_textStyles.insert(index, {g, p});
        return {g, p};
    }

    QString text(const PreparedText& t, int page) {
        const TextStyle& s = m_report.styles[t.style];
        // Same rule as the RTF writer: blank texts without fill or frame are dropped.
        if (t.text.isEmpty() && !s.fill.isValid() && !s.frame.any())
            return {};
        const auto [g, p] = stylesFor(t.style);
        // Escaping comes before the newline replacement; otherwise the inserted line-break tags
        // would be escaped too.
        QString lines = t.text.toHtmlEscaped();
        lines.replace(u'\n', QStringLiteral("<text:line-break/>"));
        // m_z increases on every frame and line across all pages, so later items draw above
        // earlier ones.
        return QStringLiteral("<draw:frame draw:style-name=\"%1\" %2 %3 draw:z-index=\"%4\">"
                              "<draw:text-box><text:p text:style-name=\"%5\">%6</text:p>"
                              "</draw:text-box></draw:frame>")
            .arg(g, anchor(page), place(t.rect))
            .arg(m_z++)
            .arg(p, lines);
    }

    QString line(const PreparedLine& l, int page) {
        // Lines share one graphic style per colour and width, and the key joins both: "#000000"
        // and 1.5 give "#0000001.5". Styles are named gr0, gr1, ... in order of first use.
        const QString key = l.color.name() + QString::number(l.width);
        QString style = m_lineStyles.value(key);
        if (style.isEmpty()) {
            style = QStringLiteral("gr%1").arg(m_lineStyles.size());
            m_lineStyles.insert(key, style);
            m_styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\">"
                                       "<style:graphic-properties %2 draw:stroke=\"solid\" "
                                       "svg:stroke-color=\"%3\" svg:stroke-width=\"%4\"/>"
                                       "</style:style>")
                            .arg(style, pagePosition(), l.color.name(), mmText(l.width));
        }
        return QStringLiteral("<draw:line draw:style-name=\"%1\" %2 draw:z-index=\"%3\" "
                              "svg:x1=\"%4\" svg:y1=\"%5\" svg:x2=\"%6\" svg:y2=\"%7\"/>")
            .arg(style, anchor(page))
            .arg(m_z++)
            .arg(mmText(l.line.x1()), mmText(l.line.y1()), mmText(l.line.x2()),
                 mmText(l.line.y2()));
    }

    QString picture(const PreparedPicture& pic, int page) {
        // Pictures are numbered from 1 in the order they are met, so the third picture becomes
        // Pictures/image3.png.
        const QString path = QStringLiteral("Pictures/image%1.png").arg(m_pictures.size() + 1);
        m_pictures.emplace_back(path, pngOf(pic.image));
        // The shared frPic style is appended to m_styles only once, on the first picture.
        if (!m_pictureStyle) {
            m_pictureStyle = true;
            m_styles += QStringLiteral("<style:style style:name=\"frPic\" style:family=\"graphic\">"
                                       "<style:graphic-properties %1 fo:padding=\"0mm\" "
                                       "draw:stroke=\"none\" fo:border=\"none\"/></style:style>")
                            .arg(pagePosition());
        }
        return QStringLiteral("<draw:frame draw:style-name=\"frPic\" %1 %2 draw:z-index=\"%3\">"
                              "<draw:image xlink:href=\"%4\" xlink:type=\"simple\" "
                              "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
            .arg(anchor(page), place(pic.rect))
            .arg(m_z++)
            .arg(path);
    }

    const PreparedReport& m_report;
    const ExportOptions& m_o;
    QString m_styles;
    QHash<int, std::pair<QString, QString>> m_textStyles;
    QHash<QString, QString> m_lineStyles;
    bool m_pictureStyle = false;
    std::vector<std::pair<QString, QByteArray>> m_pictures;
    // The next draw:z-index, shared by frames and lines on all pages.
    int m_z = 0;
};

} // namespace

// Writes through QSaveFile, so the target is replaced only when all bytes are written and commit()
// succeeds. An empty result from RtfWriter is reported as cancellation.
bool WriteRtf(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error) {
    const QByteArray bytes = RtfWriter(report, o).write();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("İptal edildi.");
        return false;
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    return true;
}

// The ODT writer reports cancellation and write failures itself through error.
bool WriteOdt(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error) {
    return OdtWriter(report, o).write(fileName, error);
}

} // namespace velor::report
