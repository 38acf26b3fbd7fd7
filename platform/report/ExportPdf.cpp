// PDF written directly from the prepared pages: one text run per line, subset TrueType fonts
// with their Unicode maps, pictures as JPEG, links as annotations, and XMP metadata matching the
// document information. It claims no PDF/A conformance: that needs parts (a CIDSet per subset
// font, among others) that no validator here can confirm.
// Qt's own PDF writer draws each glyph on its own and cannot carry author or subject; this one
// is several times faster on long lists and writes the document the export needs.
#include "platform/report/ExportWriters.h"
#include "platform/report/TrueTypeSubset.h"
#include "platform/report/Units.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QSaveFile>

#include <zlib.h>

#include <cmath>
#include <map>
#include <set>

namespace velor::report {

namespace {

// Report coordinates are pixels at PxPerInch. Multiplying by this factor gives PDF points, 72 to
// the inch.
constexpr double PtPerPx = 72.0 / PxPerInch;

// Appends a number with at most `decimals` decimals (0 to 4), trailing zeros dropped.
void num(QByteArray& out, double v, int decimals = 2) {
    static constexpr long long Scales[] = {1, 10, 100, 1000, 10000};
    const long long scale = Scales[decimals];
    // The value is rounded once to a whole count of 10^-decimals units and printed digit by digit,
    // without locale or printf. For example, v = -12.504 at two decimals gives scale 100 and n =
    // -1250, so whole is 12 and frac is 50; the trailing zero is dropped and the output is -12.5.
    long long n = std::llround(v * double(scale));
    char buf[32];
    int pos = 32;
    // A value that rounds to zero, such as -0.004 at two decimals, gives n == 0 and prints as 0,
    // never as -0.
    const bool negative = n < 0;
    if (negative)
        n = -n;
    long long whole = n / scale;
    long long frac = n % scale;
    // Trailing zeros of the fraction are stripped and the digit count shrinks with them. The loop
    // ends because frac is nonzero inside this branch.
    if (frac) {
        int digits = decimals;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            buf[--pos] = char('0' + frac % 10);
            frac /= 10;
        }
        buf[--pos] = '.';
    }
    // Digits are written backwards from the end of buf. The do-while makes a whole part of zero
    // print as 0, so 0.5 becomes 0.5 and not .5.
    do {
        buf[--pos] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative)
        buf[--pos] = '-';
    out.append(buf + pos, 32 - pos);
}

// Sets an RGB colour with three decimals per component. op is "rg" for the fill colour or "RG" for
// the stroke colour.
void color(QByteArray& out, const QColor& c, const char* op) {
    num(out, c.redF(), 3);
    out.append(' ');
    num(out, c.greenF(), 3);
    out.append(' ');
    num(out, c.blueF(), 3);
    out.append(' ');
    out.append(op);
    out.append('\n');
}

// Writes a PDF text string as UTF-16BE hex behind a byte-order mark. QString already holds UTF-16,
// so surrogate pairs pass through as two code units; for example, "Aç" gives <FEFF004100E7>.
QByteArray textString(const QString& s) {
    QByteArray hex = "<FEFF";
    for (const QChar c : s)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// Only parentheses and backslashes are escaped; every other byte is copied as it is.
QByteArray literalString(const QByteArray& s) {
    QByteArray out = "(";
    for (const char c : s) {
        if (c == '(' || c == ')' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out + ")";
}

// zlib compression at the given level. The buffer is sized to compressBound and then cut to the
// real compressed size; the result is empty when compress2 fails.
QByteArray deflate(const QByteArray& data, int level) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  level) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

// The file: numbered objects, their offsets for the cross-reference table.
class PdfFile {
public:
    explicit PdfFile(QIODevice& device)
        : m_device(device) {
        m_buffer.reserve(1 << 20);
        // The second header line is a comment holding bytes above 127, so tools treat the file as
        // binary.
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    // Object numbers are 1-based and handed out in order. The slot stays -1 until begin() writes
    // the object, so a number can be referenced before its object exists.
    int reserve() {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }

    // The offset is the flushed byte count plus the buffered size, which is the absolute position
    // of "N 0 obj" in the device.
    void begin(int object) {
        m_offsets[size_t(object - 1)] = m_written + m_buffer.size();
        write(QByteArray::number(object) + " 0 obj\n");
    }

    void end() { write("endobj\n"); }

    void object(int object, const QByteArray& body) {
        begin(object);
        write(body);
        write("\n");
        end();
    }

    // A stream object; `dict` holds the entries besides /Length and /Filter.
    void stream(int object, const QByteArray& dict, const QByteArray& data, int level) {
        // With level 0 the data is written unchanged and no /Filter is added, so the caller can
        // name its own filter in dict.
        const QByteArray packed = level > 0 ? deflate(data, level) : data;
        begin(object);
        write("<<" + dict + " /Length " + QByteArray::number(packed.size()) +
              (level > 0 ? " /Filter /FlateDecode" : "") + ">>\nstream\n");
        write(packed);
        write("\nendstream\n");
        end();
    }

    void write(const QByteArray& bytes) {
        m_buffer += bytes;
        // The buffer is flushed once it passes 1 MiB, which bounds memory on long reports.
        if (m_buffer.size() > (1 << 20))
            flush();
    }

    // Called once, after every object. Each reserved number gets an xref entry of exactly 20
    // bytes. A number reserved but never begun is listed as free with offset 0. /Size counts the
    // extra object 0.
    bool finish(int root, int info, const QByteArray& id) {
        // startxref must point at the xref keyword, so its position is taken before anything else
        // is written.
        const qint64 xref = m_written + m_buffer.size();
        QByteArray x =
            "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const qint64 o : m_offsets)
            x += QByteArray::number(std::max<qint64>(o, 0)).rightJustified(10, '0') +
                 (o >= 0 ? " 00000 n \n" : " 00000 f \n");
        write(x);
        write("trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
              QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) + " 0 R /ID [<" +
              id + "> <" + id + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
        return flush();
    }

private:
    // m_ok is sticky. One short write makes every later flush, and finish, report failure, while
    // later buffers are still handed to the device.
    bool flush() {
        const bool ok = m_device.write(m_buffer) == m_buffer.size();
        m_written += m_buffer.size();
        m_buffer.clear();
        m_ok = m_ok && ok;
        return m_ok;
    }

    QIODevice& m_device;
    QByteArray m_buffer;
    // The number of bytes already passed to the device.
    qint64 m_written = 0;
    // Indexed by object number minus one.
    std::vector<qint64> m_offsets;
    bool m_ok = true;
};

// One embedded font: the glyphs used, their widths and the characters they show.
class PdfFont {
public:
    // m_design is a copy set to unitsPerEm pixels, so its advances come out in font design units.
    // m_raw keeps the style's own size for the underline metrics.
    PdfFont(const QRawFont& raw, int number)
        : m_raw(raw)
        , m_design(raw)
        , m_metrics(ReadTrueTypeMetrics(raw))
        , m_name("F" + QByteArray::number(number)) {
        m_design.setPixelSize(m_metrics.unitsPerEm);
    }

    // Only fonts with glyf and loca tables can be subset and embedded as FontFile2. Any other font
    // makes prepareFonts fail, and the export goes to Qt's writer.
    bool isTrueType() const {
        return m_metrics.valid && !m_raw.fontTable("glyf").isEmpty() &&
               !m_raw.fontTable("loca").isEmpty();
    }
    const QByteArray& name() const { return m_name; }
    int unitsPerEm() const { return m_metrics.unitsPerEm; }
    int object() const { return m_object; }
    void setObject(int o) { m_object = o; }

    // Glyph ids of the text as hex for a Tj string, and its advance in design units.
    QByteArray encode(const QString& text, double* width) {
        QByteArray hex;
        hex.reserve(text.size() * 4 + 2);
        double advance = 0;
        static constexpr char digits[] = "0123456789ABCDEF";
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            int units = 1;
            // A valid surrogate pair is one code point and one glyph. A lone surrogate is looked
            // up as a single unit.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                units = 2;
            }
            const Glyph& g = glyph(c, text.constData() + i, units);
            i += units - 1;
            advance += g.advance;
            // Each glyph id becomes four uppercase hex digits, a two-byte code, as Identity-H and
            // the 0000–FFFF codespace of the ToUnicode map expect.
            hex.append(digits[(g.id >> 12) & 0xf]);
            hex.append(digits[(g.id >> 8) & 0xf]);
            hex.append(digits[(g.id >> 4) & 0xf]);
            hex.append(digits[g.id & 0xf]);
        }
        if (width)
            *width = advance;
        return hex;
    }

    double underlinePosition(double pixelSize) const {
        // Qt's metric is for m_raw's pixel size and is scaled linearly; for example, 2 at 16 px
        // becomes 1.5 at 12 px.
        return m_raw.underlinePosition() * pixelSize / m_raw.pixelSize();
    }
    double lineThickness(double pixelSize) const {
        // The 0.5 px floor keeps thin underlines visible.
        return std::max(0.5, m_raw.lineThickness() * pixelSize / m_raw.pixelSize());
    }

    // This must run after every encode call of the export, because the subset, the widths and the
    // Unicode map hold only the glyphs met so far. The Type0 object takes the number given earlier
    // by setObject, which the shared resources already reference.
    void write(PdfFile& file) {
        const QByteArray tag = subsetTag();
        const QByteArray base = tag + "+" + m_metrics.postScriptName;
        // k maps design units to PDF's 1000-unit glyph space; for example, unitsPerEm 2048 and an
        // advance of 1229 give 600.1.
        const double k = 1000.0 / m_metrics.unitsPerEm;
        std::set<quint32> glyphs;
        for (const auto& [c, g] : m_glyphs)
            glyphs.insert(g.id);
        const QByteArray program = SubsetTrueType(m_raw, glyphs);
        const int fontFile = file.reserve();
        // /Length1 is the uncompressed size of the font program, which FontFile2 streams carry.
        file.stream(fontFile, " /Length1 " + QByteArray::number(program.size()), program, 6);

        const int descriptor = file.reserve();
        // Flags 32 marks the font as nonsymbolic.
        QByteArray d = "<< /Type /FontDescriptor /FontName /" + base + " /Flags 32 /FontBBox [";
        for (const int v : {m_metrics.xMin, m_metrics.yMin, m_metrics.xMax, m_metrics.yMax}) {
            num(d, v * k, 0);
            d.append(' ');
        }
        d += "] /ItalicAngle " + QByteArray::number(m_metrics.italicAngle) + " /Ascent ";
        num(d, m_metrics.ascent * k, 0);
        d += " /Descent ";
        num(d, m_metrics.descent * k, 0);
        d += " /CapHeight ";
        num(d, m_metrics.capHeight * k, 0);
        d += " /StemV 80 /FontFile2 " + QByteArray::number(fontFile) + " 0 R >>";
        file.object(descriptor, d);

        // Widths are keyed by glyph id and sorted. Characters that share a glyph, such as every
        // unmapped character landing on glyph 0, give one width and one Unicode entry, taken from
        // whichever character m_glyphs yields first.
        std::map<quint32, double> widths;
        std::map<quint32, char32_t> unicode;
        for (const auto& [c, g] : m_glyphs) {
            widths[g.id] = g.advance * k;
            if (!unicode.count(g.id))
                unicode[g.id] = c;
        }
        const int cidFont = file.reserve();
        QByteArray w = "[";
        for (const auto& [gid, width] : widths) {
            w += QByteArray::number(gid) + " [";
            num(w, width, 1);
            w += "] ";
        }
        w += "]";
        // With /CIDToGIDMap /Identity the codes in each Tj string are the glyph ids themselves,
        // exactly as encode writes them. /W covers every glyph used, so /DW is only a default.
        file.object(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                 "/Supplement 0 >> /FontDescriptor " +
                                 QByteArray::number(descriptor) +
                                 " 0 R /CIDToGIDMap /Identity /DW 1000 /W " + w + " >>");

        const int toUnicode = file.reserve();
        // The ToUnicode map lets readers copy and search the text despite the glyph-id encoding.
        file.stream(toUnicode, {}, unicodeMap(unicode), 6);
        file.object(m_object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                                  " /Encoding /Identity-H /DescendantFonts [" +
                                  QByteArray::number(cidFont) + " 0 R] /ToUnicode " +
                                  QByteArray::number(toUnicode) + " 0 R >>");
    }

private:
    struct Glyph {
        quint32 id = 0;
        double advance = 0; // design units
    };

    // Results are cached per code point, so each character is mapped and measured once per font. A
    // character the font cannot map, or that maps to more than one glyph, gets glyph 0 and that
    // glyph's advance.
    const Glyph& glyph(char32_t c, const QChar* chars, int units) {
        auto it = m_glyphs.find(c);
        if (it != m_glyphs.end())
            return it->second;
        Glyph g;
        int count = 1;
        quint32 id = 0;
        if (m_raw.glyphIndexesForChars(chars, units, &id, &count) && count == 1)
            g.id = id;
        QPointF advance;
        m_design.advancesForGlyphIndexes(&g.id, &advance, 1);
        g.advance = advance.x();
        return m_glyphs.emplace(c, g).first->second;
    }

    // Six capital letters that name this subset, the same for the same glyphs.
    QByteArray subsetTag() const {
        QCryptographicHash h(QCryptographicHash::Md5);
        h.addData(m_metrics.postScriptName);
        for (const auto& [c, g] : m_glyphs)
            h.addData(QByteArrayView(reinterpret_cast<const char*>(&g.id), sizeof g.id));
        const QByteArray digest = h.result();
        QByteArray tag;
        // The digest covers the PostScript name and the glyph ids in m_glyphs' iteration order.
        // Each of its first six bytes is reduced modulo 26 to a letter.
        for (int i = 0; i < 6; ++i)
            tag.append(char('A' + uchar(digest[i]) % 26));
        return tag;
    }

    // Entries are written in blocks of at most 100, the limit for one beginbfchar section; 250
    // glyphs give blocks of 100, 100 and 50.
    static QByteArray unicodeMap(const std::map<quint32, char32_t>& map) {
        QByteArray m = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                       "def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::pair<quint32, char32_t>> entries(map.begin(), map.end());
        for (size_t i = 0; i < entries.size(); i += 100) {
            const size_t n = std::min<size_t>(100, entries.size() - i);
            m += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
            for (size_t j = i; j < i + n; ++j) {
                QString s;
                // A code point above FFFF becomes a surrogate pair, so its destination is two
                // lowercase four-digit groups; for example, U+1F600 gives <d83dde00>.
                s += QString::fromUcs4(&entries[j].second, 1);
                QByteArray hex;
                for (const QChar ch : s)
                    hex += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0');
                m += "<" + QByteArray::number(entries[j].first, 16).rightJustified(4, '0') + "> <" +
                     hex + ">\n";
            }
            m += "endbfchar\n";
        }
        m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return m;
    }

    QRawFont m_raw;
    QRawFont m_design;
    TrueTypeMetrics m_metrics;
    QByteArray m_name;
    int m_object = 0;
    // Keyed by code point; only characters that some line actually encoded end up in the subset.
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

// The font may be shared by several styles with the same face. pixelSize is the size of this one
// style.
struct StyleFont {
    PdfFont* font = nullptr;
    double pixelSize = 0;
};

class PdfExporter {
public:
    // Only references are held, so the report and the options must outlive the exporter.
    PdfExporter(const PreparedReport& report, const ExportOptions& o)
        : m_report(report)
        , m_o(o) {}

    // False with the error when writing fails; `unsupported` when a font has no TrueType
    // outlines (the caller then uses Qt's writer).
    bool write(QIODevice& device, QString* error, bool* unsupported) {
        // unsupported must be non-null. It is set before anything reaches the device, so the
        // caller can cancel and fall back.
        if (!prepareFonts()) {
            *unsupported = true;
            return false;
        }
        PdfFile file(device);
        // The catalog, page tree, shared resource dictionary and fonts get numbers first, so every
        // page can refer to them before they are written.
        const int catalog = file.reserve();
        const int pages = file.reserve();
        const int resources = file.reserve();
        for (auto& f : m_fonts)
            f->setObject(file.reserve());
        std::vector<int> pageObjects;
        // A report with no pages still produces one blank default page. The progress callback is
        // not called for it.
        const int count = std::max(1, m_report.pageCount());
        for (int p = 0; p < count; ++p) {
            const PreparedPage page = p < m_report.pageCount() ? m_report.pages[p] : PreparedPage();
            const int pageObject = file.reserve();
            const int content = file.reserve();
            // contentOf fills m_annotations with this page's links. They become objects here and
            // are listed in the page's /Annots.
            m_annotations.clear();
            // Content streams use level 1, the fastest compression.
            file.stream(content, {}, contentOf(page), 1);
            QByteArray annots;
            for (const QByteArray& a : m_annotations) {
                const int annot = file.reserve();
                file.object(annot, a);
                annots += QByteArray::number(annot) + " 0 R ";
            }
            QByteArray dict =
                "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 ";
            // The MediaBox is the page's pixel size in points.
            num(dict, page.widthPx() * PtPerPx);
            dict += " ";
            num(dict, page.heightPx() * PtPerPx);
            dict += "] /Resources " + QByteArray::number(resources) + " 0 R /Contents " +
                    QByteArray::number(content) + " 0 R";
            if (!annots.isEmpty())
                dict += " /Annots [" + annots + "]";
            file.object(pageObject, dict + " >>");
            pageObjects.push_back(pageObject);
            // A callback returning false cancels the export. write returns false without finish
            // and unsupported stays false, so WritePdf discards the file and does not fall back.
            if (m_o.progress && p < m_report.pageCount() &&
                !m_o.progress(p + 1, m_report.pageCount())) {
                if (error)
                    *error = QStringLiteral("İptal edildi.");
                return false;
            }
        }

        QByteArray kids;
        for (const int k : pageObjects)
            kids += QByteArray::number(k) + " 0 R ";
        file.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                               QByteArray::number(qsizetype(pageObjects.size())) + " >>");
        QByteArray res = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
        // Fonts are written only after all pages, because their subsets are complete only once
        // every line has been encoded.
        for (auto& f : m_fonts) {
            res += " /" + f->name() + " " + QByteArray::number(f->object()) + " 0 R";
            f->write(file);
        }
        res += " >> /XObject <<";
        // Images are written from m_images in key order. Level 0 keeps the stream as JPEG bytes,
        // so the /DCTDecode in the dictionary is the only filter.
        for (const auto& [key, image] : m_images) {
            const int object = file.reserve();
            file.stream(object,
                        " /Type /XObject /Subtype /Image /Width " +
                            QByteArray::number(image.width) + " /Height " +
                            QByteArray::number(image.height) +
                            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                        image.jpeg, 0);
            res += " /" + image.name + " " + QByteArray::number(object) + " 0 R";
        }
        file.object(resources, res + " >> >>");

        const QDateTime now =
            m_o.timestamp.isValid() ? m_o.timestamp.toUTC() : QDateTime::currentDateTimeUtc();
        const int metadata = file.reserve();
        // The metadata is stored uncompressed, at level 0.
        file.stream(metadata, " /Type /Metadata /Subtype /XML", xmp(now), 0);
        file.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) +
                                 " 0 R /Metadata " + QByteArray::number(metadata) +
                                 " 0 R /ViewerPreferences << /DisplayDocTitle true >> >>");
        // The PDF date is written in UTC with a literal Z suffix, matching the ISO stamp in the
        // XMP.
        const QByteArray date = now.toString(u"'D:'yyyyMMddHHmmss'Z'").toLatin1();
        const int info = file.reserve();
        // The author also fills Creator and Producer, as the XMP does, so the two sets of metadata
        // agree.
        file.object(info, "<< /Title " + textString(m_o.title) + " /Author " +
                              textString(m_o.author) + " /Subject " + textString(m_o.subject) +
                              " /Creator " + textString(m_o.author) + " /Producer " +
                              textString(m_o.author) + " /CreationDate (" + date + ") /ModDate (" +
                              date + ") >>");
        // The file ID is the MD5 of title, date and page count. Both halves are equal because the
        // file is new.
        const QByteArray seed = m_o.title.toUtf8() + date + QByteArray::number(count);
        const QByteArray id = QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex();
        if (!file.finish(catalog, info, id)) {
            if (error)
                *error = QStringLiteral("PDF yazılamadı.");
            return false;
        }
        return true;
    }

private:
    struct Image {
        // The resource name used by the Do operator in content streams.
        QByteArray name;
        QByteArray jpeg;
        int width = 0;
        int height = 0;
    };

    // One PdfFont is made per face key, so styles that differ only in size share one subset.
    // m_styleFonts runs parallel to m_report.styles and is indexed by the style number. A single
    // invalid or non-TrueType face fails the whole export.
    bool prepareFonts() {
        QHash<QString, PdfFont*> byFace;
        for (const TextStyle& s : m_report.styles) {
            const QRawFont raw = QRawFont::fromFont(s.font);
            if (!raw.isValid())
                return false;
            const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' +
                                QString::number(raw.weight()) + u'|' +
                                QString::number(int(raw.style()));
            PdfFont* font = byFace.value(key);
            if (!font) {
                m_fonts.push_back(std::make_unique<PdfFont>(raw, int(m_fonts.size()) + 1));
                font = m_fonts.back().get();
                if (!font->isTrueType())
                    return false;
                byFace.insert(key, font);
            }
            m_styleFonts.push_back({font, raw.pixelSize()});
        }
        return true;
    }

    const Image& image(const QImage& picture) {
        // Pictures are converted once per cacheKey; later uses of the same picture reuse the JPEG
        // and its name.
        const qint64 key = picture.cacheKey();
        auto it = m_images.find(key);
        if (it != m_images.end())
            return it->second;
        // JPEG has no alpha: pictures sit on white paper.
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            QPainter p(&flat);
            p.drawImage(0, 0, picture);
        }
        Image img;
        // Names are Im1, Im2, and so on, in order of first use.
        img.name = "Im" + QByteArray::number(qsizetype(m_images.size()) + 1);
        img.width = flat.width();
        img.height = flat.height();
        QBuffer buffer(&img.jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Encoded as JPEG at quality 95.
        flat.save(&buffer, "JPG", 95);
        return m_images.emplace(key, std::move(img)).first->second;
    }

    // Appends a rectangle path in current page units. The caller adds the paint operator.
    void rect(QByteArray& c, const QRectF& r) {
        num(c, r.left());
        c.append(' ');
        num(c, r.top());
        c.append(' ');
        num(c, r.width());
        c.append(' ');
        num(c, r.height());
        c.append(" re ");
    }

    // op is empty for the two control points that come before a "c" operator.
    void point(QByteArray& c, double x, double y, const char* op) {
        num(c, x);
        c.append(' ');
        num(c, y);
        c.append(' ');
        c.append(op);
        c.append(' ');
    }

    // Builds four edges and four cubic quarter arcs, clockwise from the top edge. 0.5523 is the
    // usual handle length for approximating a quarter circle. The radius is clamped to half the
    // shorter side; for example, a radius of 10 on a 12 by 40 box gives rr = 6.
    void roundedRect(QByteArray& c, const QRectF& r, double radius) {
        const double rr = std::min({radius, r.width() / 2, r.height() / 2});
        const double k = rr * 0.5523;
        const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
        point(c, x + rr, y, "m");
        point(c, x + w - rr, y, "l");
        point(c, x + w - rr + k, y, "");
        point(c, x + w, y + rr - k, "");
        point(c, x + w, y + rr, "c");
        point(c, x + w, y + h - rr, "l");
        point(c, x + w, y + h - rr + k, "");
        point(c, x + w - rr + k, y + h, "");
        point(c, x + w - rr, y + h, "c");
        point(c, x + rr, y + h, "l");
        point(c, x + rr - k, y + h, "");
        point(c, x, y + h - rr + k, "");
        point(c, x, y + h - rr, "c");
        point(c, x, y + rr, "l");
        point(c, x, y + rr - k, "");
        point(c, x + rr - k, y, "");
        point(c, x + rr, y, "c");
        c.append("h ");
    }

    void line(QByteArray& c, const QLineF& l) {
        point(c, l.x1(), l.y1(), "m");
        point(c, l.x2(), l.y2(), "l");
        c.append("S\n");
    }

    // Drawn before the text so the text sits on top. A rounded box is one path, painted with B for
    // fill and stroke, f for fill only or S for stroke only. A square box is filled whole, then
    // each chosen edge is stroked as its own line, so partial frames work.
    void frameAndFill(QByteArray& c, const PreparedText& t, const TextStyle& s) {
        if (!s.fill.isValid() && !s.frame.any())
            return;
        if (s.cornerRadius > 0) {
            if (s.fill.isValid())
                color(c, s.fill, "rg");
            if (s.frame.any()) {
                color(c, s.frame.color, "RG");
                num(c, s.frame.width);
                c.append(" w ");
            }
            roundedRect(c, t.rect, s.cornerRadius);
            c.append(s.fill.isValid() && s.frame.any() ? "B\n" : s.fill.isValid() ? "f\n" : "S\n");
            // The fill colour has changed, so the cached text colour is forgotten and the next
            // text sets its own.
            m_fill = QColor();
            return;
        }
        if (s.fill.isValid()) {
            color(c, s.fill, "rg");
            rect(c, t.rect);
            c.append("f\n");
            m_fill = QColor();
        }
        if (s.frame.any()) {
            color(c, s.frame.color, "RG");
            num(c, s.frame.width);
            // The projecting cap (2 J) extends each edge by half the line width, so separate edges
            // meet cleanly at the corners. 0 J restores butt caps afterwards.
            c.append(" w 2 J\n");
            const QRectF& r = t.rect;
            if (s.frame.left)
                line(c, QLineF(r.topLeft(), r.bottomLeft()));
            if (s.frame.top)
                line(c, QLineF(r.topLeft(), r.topRight()));
            if (s.frame.right)
                line(c, QLineF(r.topRight(), r.bottomRight()));
            if (s.frame.bottom)
                line(c, QLineF(r.bottomLeft(), r.bottomRight()));
            c.append("0 J\n");
        }
    }

    void text(QByteArray& c, const PreparedText& t, const PreparedPage& page) {
        const TextStyle& s = m_report.styles[t.style];
        frameAndFill(c, t, s);
        if (t.text.isEmpty())
            return;
        const StyleFont& sf = m_styleFonts[t.style];
        PdfFont& font = *sf.font;
        // Clipping is wrapped in q…Q. Q also restores the fill colour, which is why m_fill is
        // reset at 660.
        if (t.clip) {
            c.append("q ");
            rect(c, t.rect);
            c.append("W n\n");
        }
        // The rg operator is skipped when this colour is already the current fill.
        if (m_fill != s.color) {
            color(c, s.color, "rg");
            m_fill = s.color;
        }
        const auto lines = QStringView(t.text).split(u'\n');
        // The whole block is placed vertically. For example, a rect at top 100 with height 50 and
        // two lines of lineHeight 15, centred, gives y = 100 + (50 - 30) / 2 = 110.
        const double textHeight = lines.size() * s.lineHeight;
        double y = t.rect.top() + s.gapY;
        if (s.vAlign == VAlign::Center)
            y = t.rect.top() + (t.rect.height() - textHeight) / 2;
        else if (s.vAlign == VAlign::Bottom)
            y = t.rect.bottom() - s.gapY - textHeight;
        const double left = t.rect.left() + s.gapX;
        const double available = t.rect.width() - 2 * s.gapX;
        double minX = 1e9, maxX = -1e9;
        for (const QStringView line : lines) {
            const QString str = line.toString();
            double units = 0;
            const QByteArray hex = font.encode(str, &units);
            // Design units become pixels; for example, 4096 units at 12 px with 2048 units per em
            // give 24 px.
            const double w = units * sf.pixelSize / font.unitsPerEm();
            double x = left;
            if (s.hAlign == HAlign::Right)
                x = left + available - w;
            else if (s.hAlign == HAlign::Center)
                x = left + (available - w) / 2;
            const double baseline = y + s.ascent;
            if (!str.isEmpty()) {
                c.append("BT /");
                c.append(font.name());
                c.append(' ');
                num(c, sf.pixelSize);
                // The page space is pixels with y pointing down, so the Tf size is the pixel size,
                // and the text matrix flips y back so glyphs stand upright.
                c.append(" Tf 1 0 0 -1 ");
                num(c, x);
                c.append(' ');
                num(c, baseline);
                c.append(" Tm <");
                c.append(hex);
                c.append("> Tj ET\n");
                // The underline is a filled rectangle in the text colour. It is offset from the
                // baseline by the font's underline position.
                if (s.font.underline()) {
                    rect(c, QRectF(x, baseline + font.underlinePosition(sf.pixelSize), w,
                                   font.lineThickness(sf.pixelSize)));
                    c.append("f\n");
                }
            }
            // An empty line still counts toward the link extent, with width 0 at its aligned x.
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + w);
            y += s.lineHeight;
        }
        if (t.clip) {
            c.append("Q\n");
            m_fill = QColor();
        }
        // A link is added only when at least one line has a nonzero width.
        if (!t.link.isEmpty() && maxX > minX)
            link(t, minX, maxX, page);
    }

    // An annotation /Rect is in default user space, in points with y up, and ignores the content's
    // cm. The rect is therefore converted by hand: x is scaled, and y is flipped against the page
    // height. It spans the drawn text horizontally and the whole item rect vertically.
    void link(const PreparedText& t, double minX, double maxX, const PreparedPage& page) {
        const double h = page.heightPx();
        QByteArray a = "<< /Type /Annot /Subtype /Link /F 4 /Border [0 0 0] /Rect [";
        num(a, minX * PtPerPx);
        a.append(' ');
        num(a, (h - t.rect.bottom()) * PtPerPx);
        a.append(' ');
        num(a, maxX * PtPerPx);
        a.append(' ');
        num(a, (h - t.rect.top()) * PtPerPx);
        // The URI is converted to Latin-1 for a literal string.
        a += "] /A << /S /URI /URI " + literalString(t.link.toLatin1()) + " >> >>";
        m_annotations.push_back(a);
    }

    // Builds one page's content stream. As side effects it fills m_annotations, may add images to
    // m_images and adds glyphs to the fonts.
    QByteArray contentOf(const PreparedPage& page) {
        QByteArray c;
        c.reserve(64 * 1024);
        // Report pixels with the origin at the top-left corner, y downwards.
        num(c, PtPerPx, 4);
        c.append(" 0 0 ");
        num(c, -PtPerPx, 4);
        c.append(" 0 ");
        num(c, page.heightPx() * PtPerPx);
        c.append(" cm\n");
        // An invalid colour never equals a style colour, so the first text on each page sets its
        // fill.
        m_fill = QColor();
        for (const PreparedItem& item : page.items) {
            if (const auto* t = std::get_if<PreparedText>(&item)) {
                text(c, *t, page);
            } else if (const auto* l = std::get_if<PreparedLine>(&item)) {
                // Line items set their stroke colour and width every time, with no caching.
                color(c, l->color, "RG");
                num(c, l->width);
                c.append(" w\n");
                line(c, l->line);
            } else if (const auto* pic = std::get_if<PreparedPicture>(&item)) {
                // An image is drawn into the unit square. This cm maps the square onto the rect,
                // with a negative height anchored at the bottom edge, so the picture comes out
                // upright in the y-down page space.
                const Image& img = image(pic->image);
                c.append("q ");
                num(c, pic->rect.width());
                c.append(" 0 0 ");
                num(c, -pic->rect.height());
                c.append(' ');
                num(c, pic->rect.left());
                c.append(' ');
                num(c, pic->rect.bottom());
                c.append(" cm /");
                c.append(img.name);
                c.append(" Do Q\n");
            }
        }
        return c;
    }

    QByteArray xmp(const QDateTime& now) const {
        // The XMP mirrors the Info dictionary: title, author as creator, tool and producer,
        // subject as description, and the same UTC time in ISO form. Values are XML-escaped.
        const QString stamp = now.toString(Qt::ISODate);
        QString x =
            QStringLiteral(
                "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                "  <rdf:Description rdf:about=\"\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                "   <dc:format>application/pdf</dc:format>\n"
                "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                "</rdf:Alt></dc:title>\n"
                "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li>"
                "</rdf:Alt></dc:description>\n"
                "  </rdf:Description>\n"
                "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                "   <xmp:CreatorTool>%2</xmp:CreatorTool>\n"
                "   <xmp:CreateDate>%4</xmp:CreateDate>\n"
                "   <xmp:ModifyDate>%4</xmp:ModifyDate>\n"
                "  </rdf:Description>\n"
                "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                "   <pdf:Producer>%2</pdf:Producer>\n"
                "  </rdf:Description>\n")
                .arg(m_o.title.toHtmlEscaped(), m_o.author.toHtmlEscaped(),
                     m_o.subject.toHtmlEscaped(), stamp);
        x += QStringLiteral(" </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
        return x.toUtf8();
    }

    const PreparedReport& m_report;
    const ExportOptions& m_o;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    std::vector<StyleFont> m_styleFonts;
    std::map<qint64, Image> m_images;
    std::vector<QByteArray> m_annotations;
    QColor m_fill;
};

} // namespace

// Output goes to a QSaveFile, so the target file is replaced only by commit(), and any failure
// cancels it. Only the unsupported-font case falls back to Qt's writer, which then writes the same
// file name itself.
bool WritePdf(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    bool unsupported = false;
    PdfExporter exporter(report, o);
    if (!exporter.write(file, error, &unsupported)) {
        file.cancelWriting();
        // Fonts without TrueType outlines: Qt's writer embeds them its own way.
        return unsupported && WritePdfWithQt(report, fileName, o, error);
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    return true;
}

} // namespace velor::report
