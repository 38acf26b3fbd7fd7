/*
 * Reads and writes report templates as XML. Reader walks a QXmlStreamReader from the Report
 * element through Page and Band elements down to the object elements, building the template with
 * Report's add and create methods. A bad value, unknown band type or reused name throws a message
 * carrying the current line; read catches it and returns an empty optional together with the error
 * text. The writer emits the same shape but leaves out attributes equal to the defaults the reader
 * assumes. Unknown elements are skipped when reading.
 */
#include "platform/report/TemplateXml.h"

#include "platform/report/Units.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velor::report {

namespace {

enum class Unit { Mm, Px };

// "12.5", "12.5mm", "3px", "0.8cm", "1pt"; the default unit depends on the attribute.
bool parseLength(QStringView text, Unit defaultUnit, double& px) {
    // The text is trimmed before the suffix test and again before the number, so "12.5 mm" also
    // reads. For example, "1pt" gives PxPerInch/72 pixels, and a bare "3" read as Unit::Mm gives 3
    // × PxPerMm.
    QStringView t = text.trimmed();
    double factor = defaultUnit == Unit::Mm ? PxPerMm : 1.0;
    // Only these four suffixes are known. Any other suffix, such as "3in", leaves text that is not
    // a number, and the call returns false.
    if (t.endsWith(u"mm")) {
        factor = PxPerMm;
        t.chop(2);
    } else if (t.endsWith(u"cm")) {
        factor = PxPerCm;
        t.chop(2);
    } else if (t.endsWith(u"px")) {
        factor = 1.0;
        t.chop(2);
    } else if (t.endsWith(u"pt")) {
        factor = PxPerInch / 72.0;
        t.chop(2);
    }
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    px = v * factor;
    return true;
}

// Only "1", "true" and "yes" (any case) count as true. Anything else, including an empty value, is
// false.
bool parseBool(QStringView t) {
    return t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0 ||
           t.compare(u"yes", Qt::CaseInsensitive) == 0;
}

// Writes four decimals and then cuts trailing zeros and a bare point. For example, 12.5 becomes
// "12.5" and 3.0 becomes "3". A tiny negative such as -0.00001 becomes "-0" after cutting and is
// written as "0".
QString number(double v) {
    QString s = QString::number(v, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == u"-0" ? QStringLiteral("0") : s;
}

QString mm(double px) {
    return number(pxToMm(px));
}

// Matching ignores case. A missing or unknown alignment name falls back to left; the vertical
// version below falls back to top.
HAlign hAlignFrom(QStringView t) {
    if (t.compare(u"right", Qt::CaseInsensitive) == 0)
        return HAlign::Right;
    if (t.compare(u"center", Qt::CaseInsensitive) == 0)
        return HAlign::Center;
    if (t.compare(u"justify", Qt::CaseInsensitive) == 0)
        return HAlign::Justify;
    return HAlign::Left;
}

QString hAlignName(HAlign a) {
    switch (a) {
    case HAlign::Right:
        return QStringLiteral("right");
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Justify:
        return QStringLiteral("justify");
    case HAlign::Left:
        break;
    }
    return QStringLiteral("left");
}

VAlign vAlignFrom(QStringView t) {
    if (t.compare(u"center", Qt::CaseInsensitive) == 0)
        return VAlign::Center;
    if (t.compare(u"bottom", Qt::CaseInsensitive) == 0)
        return VAlign::Bottom;
    return VAlign::Top;
}

QString vAlignName(VAlign a) {
    switch (a) {
    case VAlign::Center:
        return QStringLiteral("center");
    case VAlign::Bottom:
        return QStringLiteral("bottom");
    case VAlign::Top:
        break;
    }
    return QStringLiteral("top");
}

// Holds the stream for one parse. Each read method expects the stream to sit on the start element
// it handles and leaves the stream at that element's end, so the caller's loop can carry on.
class Reader {
public:
    explicit Reader(const QByteArray& xml)
        : m_xml(xml) {}

    // The try lets fail abort from any depth of the descent. Only the QString that fail throws is
    // caught.
    std::optional<Report> read(QString* error) {
        try {
            Report report = readReport();
            return report;
        } catch (const QString& e) {
            if (error)
                *error = e;
            return std::nullopt;
        }
    }

private:
    [[noreturn]] void fail(const QString& what) {
        throw QStringLiteral("%1 (line %2)").arg(what).arg(m_xml.lineNumber());
    }

    // The attribute lookup needs a QString, so the name is converted on each call. A missing
    // attribute reads as an empty view.
    QStringView attr(QStringView name) { return m_xml.attributes().value(name.toString()); }
    bool has(QStringView name) { return m_xml.attributes().hasAttribute(name.toString()); }

    // A missing attribute gives the fallback. An attribute that is present but does not parse
    // aborts the whole read instead of defaulting.
    double length(QStringView name, Unit unit, double fallback = 0.0) {
        if (!has(name))
            return fallback;
        double px = 0;
        if (!parseLength(attr(name), unit, px))
            fail(QStringLiteral("bad length %1=\"%2\"").arg(name, attr(name)));
        return px;
    }

    // Page values are kept in millimetres, so the length goes through pixels and back. This lets
    // "2cm" or "50px" work for page attributes too.
    double millimetres(QStringView name, double fallback) {
        return has(name) ? pxToMm(length(name, Unit::Mm)) : fallback;
    }

    bool flag(QStringView name, bool fallback) {
        return has(name) ? parseBool(attr(name)) : fallback;
    }

    QColor color(QStringView name, const QColor& fallback) {
        if (!has(name))
            return fallback;
        // An attribute that is present but empty, or unreadable as a colour, aborts the read.
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid())
            fail(QStringLiteral("bad colour %1=\"%2\"").arg(name, attr(name)));
        return c;
    }

    QString required(QStringView name) {
        const QString v = attr(name).toString();
        // An empty value counts the same as a missing one.
        if (v.isEmpty())
            fail(QStringLiteral("<%1> needs %2").arg(m_xml.name(), name));
        return v;
    }

    Report readReport() {
        // The first start element must be Report. Anything else, including an empty document,
        // fails here.
        if (!m_xml.readNextStartElement() || m_xml.name() != u"Report")
            fail(QStringLiteral("not a report template"));
        Report report;
        report.setName(attr(u"name").toString());
        report.setScript(attr(u"script").toString());
        // readNextStartElement returns false at the Report end tag, so this loop sees only the
        // report's direct children.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Page")
                readPage(report);
            else
                m_xml.skipCurrentElement();
        }
        // A syntax error makes every readNextStartElement return false, which unwinds all the
        // loops as if their elements had ended. The error is reported only here.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // A template needs at least one page.
        if (report.pages().empty())
            fail(QStringLiteral("the report has no page"));
        return report;
    }

    void readPage(Report& report) {
        // addPage has already named the page; the attribute overrides that name only when present.
        Page& page = report.addPage();
        if (has(u"name"))
            page.setName(attr(u"name").toString());
        // Missing size and margin attributes give A4 with 10 mm margins, the same values a new
        // Page starts with.
        page.setPaperSize(millimetres(u"width", 210.0), millimetres(u"height", 297.0));
        page.setMargins(millimetres(u"left", 10.0), millimetres(u"top", 10.0),
                        millimetres(u"right", 10.0), millimetres(u"bottom", 10.0));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Band")
                readBand(report, page);
            else
                m_xml.skipCurrentElement();
        }
    }

    void readBand(Report& report, Page& page) {
        BandType type;
        // A missing type attribute reads as empty text, which names no band type and fails here.
        if (!bandTypeFromName(attr(u"type").toString(), type))
            fail(QStringLiteral("unknown band type \"%1\"").arg(attr(u"type")));
        const QString name = required(u"name");
        // addBand returns null when any band or object in the report already uses the name, and
        // that is reported as a duplicate.
        Band* band = report.addBand(page, type, name);
        if (!band)
            fail(QStringLiteral("name \"%1\" is used twice").arg(name));
        // A band with no height attribute is 0 high.
        band->setHeight(length(u"height", Unit::Mm));
        band->setVisible(flag(u"visible", true));
        band->setStretch(flag(u"stretch", false));
        band->setDataSet(attr(u"dataSet").toString());
        band->setMaster(attr(u"master").toString());
        band->setChild(attr(u"child").toString());
        band->setPrintAtBottom(flag(u"atBottom", false));
        // Objects are created in document order, which becomes their order within the band.
        while (m_xml.readNextStartElement()) {
            const auto element = m_xml.name();
            if (element == u"Memo")
                readMemo(report, *band);
            else if (element == u"Picture")
                readPicture(report, *band);
            else if (element == u"Line")
                readLine(report, *band);
            else
                m_xml.skipCurrentElement();
        }
    }

    void readGeometry(ReportObject& o) {
        // Any missing edge or size is 0, and bare numbers are millimetres.
        o.setGeometry(QRectF(length(u"left", Unit::Mm), length(u"top", Unit::Mm),
                             length(u"width", Unit::Mm), length(u"height", Unit::Mm)));
        o.setVisible(flag(u"visible", true));
    }

    // Turns the null that the create methods return for a taken name into a read error.
    template <typename T> T* created(T* object, const QString& name) {
        if (!object)
            fail(QStringLiteral("name \"%1\" is used twice").arg(name));
        return object;
    }

    void readMemo(Report& report, Band& band) {
        const QString name = required(u"name");
        Memo* memo = created(report.createMemo(band, name), name);
        readGeometry(*memo);
        MemoStyle& s = memo->style();
        if (has(u"font"))
            s.font.family = attr(u"font").toString();
        if (has(u"size"))
            s.font.size = attr(u"size").toDouble();
        s.font.bold = flag(u"bold", false);
        s.font.italic = flag(u"italic", false);
        s.font.underline = flag(u"underline", false);
        s.textColor = color(u"color", Qt::black);
        s.fill = color(u"fill", QColor());
        if (has(u"frame")) {
            // Sides are found by substring, so any separator works, as in "left,top" or "left
            // top". "all" sets all four sides.
            const QString f = attr(u"frame").toString().toLower();
            const bool all = f == u"all";
            s.frame.left = all || f.contains(u"left");
            s.frame.top = all || f.contains(u"top");
            s.frame.right = all || f.contains(u"right");
            s.frame.bottom = all || f.contains(u"bottom");
        }
        // Frame colour and width are read even without a frame attribute. The writer emits them
        // only when at least one side is framed.
        s.frame.color = color(u"frameColor", Qt::black);
        // frameWidth and the gaps default to pixels, while radius defaults to millimetres. This
        // matches the writer, which adds "px" to the former and writes radius through mm().
        s.frame.width = length(u"frameWidth", Unit::Px, 1.0);
        s.cornerRadius = length(u"radius", Unit::Mm);
        s.hAlign = hAlignFrom(attr(u"align"));
        s.vAlign = vAlignFrom(attr(u"valign"));
        s.wordWrap = flag(u"wrap", true);
        s.gapX = length(u"gapX", Unit::Px, 2.0);
        s.gapY = length(u"gapY", Unit::Px, 1.0);
        memo->setAutoGrow(flag(u"grow", false));
        // With formatKind present, the kind is taken as written. Without it, the kind is guessed
        // from the pattern.
        if (has(u"format")) {
            const QString pattern = attr(u"format").toString();
            memo->setFormat(has(u"formatKind") ? DisplayFormat(DisplayFormat::kindFromName(
                                                                   attr(u"formatKind").toString()),
                                                               pattern)
                                               : DisplayFormat::guess(pattern));
        }
        // The field is bound only when dataField is present. dataSet may then be empty.
        if (has(u"dataField"))
            memo->bindField(attr(u"dataSet").toString(), attr(u"dataField").toString(),
                            flag(u"displayText", false));
        memo->setLink(attr(u"link").toString());
        // The text is read last because readElementText moves the stream to the end tag, after
        // which the element's attributes are no longer available.
        memo->setText(m_xml.readElementText());
    }

    void readPicture(Report& report, Band& band) {
        const QString name = required(u"name");
        Picture* picture = created(report.createPicture(band, name), name);
        readGeometry(*picture);
        picture->setKeepAspect(flag(u"keepAspect", true));
        picture->setCentered(flag(u"center", false));
        picture->setHAlign(hAlignFrom(attr(u"align")));
        // The element text is base64 image data. Empty content leaves the image unset, and
        // undecodable data gives a null image.
        const QByteArray data = QByteArray::fromBase64(m_xml.readElementText().toLatin1());
        if (!data.isEmpty())
            picture->setImage(QImage::fromData(data));
    }

    void readLine(Report& report, Band& band) {
        const QString name = required(u"name");
        Line* line = created(report.createLine(band, name), name);
        readGeometry(*line);
        line->setColor(color(u"color", Qt::black));
        line->setLineWidth(length(u"lineWidth", Unit::Px, 1.0));
        // A line element has no content. Skipping to its end tag leaves the stream where the band
        // loop expects it.
        m_xml.skipCurrentElement();
    }

    QXmlStreamReader m_xml;
};

// Geometry is written in millimetres without a unit, which is the reader's default for these
// attributes. visible is written only when it is false.
void writeGeometry(QXmlStreamWriter& w, const ReportObject& o) {
    w.writeAttribute(QStringLiteral("name"), o.name());
    const QRectF g = o.geometry();
    w.writeAttribute(QStringLiteral("left"), mm(g.left()));
    w.writeAttribute(QStringLiteral("top"), mm(g.top()));
    w.writeAttribute(QStringLiteral("width"), mm(g.width()));
    w.writeAttribute(QStringLiteral("height"), mm(g.height()));
    if (!o.isVisible())
        w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
}

void writeMemo(QXmlStreamWriter& w, const Memo& m) {
    w.writeStartElement(QStringLiteral("Memo"));
    writeGeometry(w, m);
    const MemoStyle& s = m.style();
    // A default-constructed style supplies the values the reader falls back to, so only attributes
    // that differ from it are written.
    const MemoStyle d;
    if (s.font.family != d.font.family)
        w.writeAttribute(QStringLiteral("font"), s.font.family);
    if (s.font.size != d.font.size)
        w.writeAttribute(QStringLiteral("size"), number(s.font.size));
    if (s.font.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
    if (s.font.italic)
        w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
    if (s.font.underline)
        w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
    // name() gives the #rrggbb form, which the reader's colour parsing accepts.
    if (s.textColor != d.textColor)
        w.writeAttribute(QStringLiteral("color"), s.textColor.name());
    if (s.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), s.fill.name());
    if (s.frame.any()) {
        QStringList sides;
        // A full frame is written as "all", which the reader expands back to four sides.
        if (s.frame.all()) {
            sides << QStringLiteral("all");
        } else {
            if (s.frame.left)
                sides << QStringLiteral("left");
            if (s.frame.top)
                sides << QStringLiteral("top");
            if (s.frame.right)
                sides << QStringLiteral("right");
            if (s.frame.bottom)
                sides << QStringLiteral("bottom");
        }
        w.writeAttribute(QStringLiteral("frame"), sides.join(u','));
        if (s.frame.color != d.frame.color)
            w.writeAttribute(QStringLiteral("frameColor"), s.frame.color.name());
        if (s.frame.width != d.frame.width)
            w.writeAttribute(QStringLiteral("frameWidth"), number(s.frame.width) + u"px");
    }
    if (s.cornerRadius > 0)
        w.writeAttribute(QStringLiteral("radius"), mm(s.cornerRadius));
    if (s.hAlign != d.hAlign)
        w.writeAttribute(QStringLiteral("align"), hAlignName(s.hAlign));
    if (s.vAlign != d.vAlign)
        w.writeAttribute(QStringLiteral("valign"), vAlignName(s.vAlign));
    // Only false can differ from the default, so the value written here is always 0.
    if (s.wordWrap != d.wordWrap)
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("0"));
    if (s.gapX != d.gapX)
        w.writeAttribute(QStringLiteral("gapX"), number(s.gapX) + u"px");
    if (s.gapY != d.gapY)
        w.writeAttribute(QStringLiteral("gapY"), number(s.gapY) + u"px");
    if (m.autoGrow())
        w.writeAttribute(QStringLiteral("grow"), QStringLiteral("1"));
    // The kind is written with every pattern, so reading takes it as written instead of guessing.
    if (!m.format().pattern().isEmpty()) {
        w.writeAttribute(QStringLiteral("format"), m.format().pattern());
        w.writeAttribute(QStringLiteral("formatKind"), DisplayFormat::kindName(m.format().kind()));
    }
    if (!m.dataField().isEmpty()) {
        w.writeAttribute(QStringLiteral("dataSet"), m.dataSet());
        w.writeAttribute(QStringLiteral("dataField"), m.dataField());
        if (m.useDisplayText())
            w.writeAttribute(QStringLiteral("displayText"), QStringLiteral("1"));
    }
    if (!m.link().isEmpty())
        w.writeAttribute(QStringLiteral("link"), m.link());
    // The text goes in as escaped element content and comes back through readElementText.
    w.writeCharacters(m.text());
    w.writeEndElement();
}

void writePicture(QXmlStreamWriter& w, const Picture& p) {
    w.writeStartElement(QStringLiteral("Picture"));
    writeGeometry(w, p);
    if (!p.keepAspect())
        w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("0"));
    if (p.centered())
        w.writeAttribute(QStringLiteral("center"), QStringLiteral("1"));
    if (p.hAlign() != HAlign::Left)
        w.writeAttribute(QStringLiteral("align"), hAlignName(p.hAlign()));
    // The logo and other run-time pictures are not part of the template.
    w.writeEndElement();
}

void writeLine(QXmlStreamWriter& w, const Line& l) {
    w.writeStartElement(QStringLiteral("Line"));
    writeGeometry(w, l);
    // Black and 1 px are left out, because the reader supplies them as defaults.
    if (l.color() != QColor(Qt::black))
        w.writeAttribute(QStringLiteral("color"), l.color().name());
    if (l.lineWidth() != 1.0)
        w.writeAttribute(QStringLiteral("lineWidth"), number(l.lineWidth()) + u"px");
    w.writeEndElement();
}

} // namespace

std::optional<Report> ReadTemplate(const QByteArray& xml, QString* error) {
    return Reader(xml).read(error);
}

// Writes to an in-memory buffer with two-space indentation and returns the bytes.
QByteArray WriteTemplate(const Report& report) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Report"));
    // The reader shown here never reads version.
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), report.name());
    if (!report.script().isEmpty())
        w.writeAttribute(QStringLiteral("script"), report.script());
    for (const auto& page : report.pages()) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("name"), page->name());
        // Page size and margins go out as plain millimetre numbers, which is the reader's default
        // unit for them.
        w.writeAttribute(QStringLiteral("width"), number(page->paperWidth()));
        w.writeAttribute(QStringLiteral("height"), number(page->paperHeight()));
        w.writeAttribute(QStringLiteral("left"), number(page->leftMargin()));
        w.writeAttribute(QStringLiteral("top"), number(page->topMargin()));
        w.writeAttribute(QStringLiteral("right"), number(page->rightMargin()));
        w.writeAttribute(QStringLiteral("bottom"), number(page->bottomMargin()));
        for (const auto& band : page->bands()) {
            w.writeStartElement(QStringLiteral("Band"));
            // Both directions use the same name table, which covers all eight band types, so any
            // type written reads back.
            w.writeAttribute(QStringLiteral("type"), bandTypeName(band->type()));
            w.writeAttribute(QStringLiteral("name"), band->name());
            w.writeAttribute(QStringLiteral("height"), mm(band->height()));
            if (!band->isVisible())
                w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
            if (band->stretch())
                w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
            if (!band->dataSet().isEmpty())
                w.writeAttribute(QStringLiteral("dataSet"), band->dataSet());
            if (!band->master().isEmpty())
                w.writeAttribute(QStringLiteral("master"), band->master());
            if (!band->child().isEmpty())
                w.writeAttribute(QStringLiteral("child"), band->child());
            if (band->printAtBottom())
                w.writeAttribute(QStringLiteral("atBottom"), QStringLiteral("1"));
            for (const auto& object : band->objects()) {
                // Each kind goes to its own writer, and objects keep their order within the band.
                switch (object->kind()) {
                case ReportObject::Kind::Memo:
                    writeMemo(w, static_cast<const Memo&>(*object));
                    break;
                case ReportObject::Kind::Picture:
                    writePicture(w, static_cast<const Picture&>(*object));
                    break;
                case ReportObject::Kind::Line:
                    writeLine(w, static_cast<const Line&>(*object));
                    break;
                }
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace velor::report
