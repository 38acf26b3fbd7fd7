// JPG pictures of the pages, and PDF through Qt's writer where ours cannot embed a font.
#include "platform/report/ExportWriters.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/Units.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTimeZone>

namespace velor::report {

namespace {

// Writes a prepared report either as a PDF through QPdfWriter or as one JPEG file per page,
// painting each page with PageRenderer in both cases. For PDF, the writer gets each page's layout,
// the title, the creator and an XMP packet. Pages are then painted in order, and an optional
// progress callback can cancel the export. Once the writer has closed the file, addDocumentInfo
// appends an incremental update that swaps in an information dictionary that also carries author
// and subject. For JPEG, each page is rendered into a white RGB image at the requested dots per
// inch and saved under the name PageFileName gives it.
constexpr int PdfResolution = 1200;

// Builds an exact-size portrait page with zero margins from the page's millimetre size, so the PDF
// page matches the prepared page instead of snapping to a named paper size.
QPageLayout layoutOf(const PreparedPage& page) {
    const QPageSize size(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Escapes &, <, > and double quotes, which covers both element text and the double-quoted
// attribute values in the packet.
QString xmlEscape(const QString& s) {
    return s.toHtmlEscaped();
}

// XMP that carries the same title, author and subject as the information dictionary.
QByteArray xmpPacket(const ExportOptions& o, const QString& stamp) {
    // QString::arg replaces every occurrence of a marker. So %2, the author, also fills
    // CreatorTool and Producer, and %4, the ISO timestamp, fills both the create and the modify
    // date.
    QString x =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "rdf:about=\"\">\n"
                       "      <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                       "</rdf:Alt></dc:title>\n"
                       "      <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                       "      <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li>"
                       "</rdf:Alt></dc:description>\n"
                       "    </rdf:Description>\n"
                       "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                       "rdf:about=\"\" xmp:CreatorTool=\"%2\" xmp:CreateDate=\"%4\" "
                       "xmp:ModifyDate=\"%4\"/>\n"
                       "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
                       "rdf:about=\"\" pdf:Producer=\"%2\"/>\n")
            .arg(xmlEscape(o.title), xmlEscape(o.author), xmlEscape(o.subject), stamp);
    x += QStringLiteral("  </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return x.toUtf8();
}

// Encodes a string as a PDF hex string in UTF-16 with a byte-order mark, four hex digits per
// UTF-16 unit. For example, "Aé" becomes <FEFF004100E9>. A character outside the basic plane comes
// out as its two surrogate units.
QByteArray pdfText(const QString& s) {
    QByteArray hex = "<FEFF";
    for (const QChar c : s)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// Qt's writer fills only title, creator and producer into the document information. An
// incremental update (a new version of that object appended to the file) adds author and
// subject without rewriting what Qt wrote.
bool addDocumentInfo(const QString& fileName, const ExportOptions& o, const QString& pdfDate,
                     QString* error) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The whole file is read so the last trailer and startxref, which describe the newest
    // cross-reference section, can be found, and so new bytes can be appended after the last one.
    const QByteArray data = f.readAll();
    const qsizetype trailerPos = data.lastIndexOf("trailer");
    const qsizetype startPos = data.lastIndexOf("startxref");
    if (trailerPos < 0 || startPos < trailerPos)
        return true; // not the layout we know: keep Qt's information as it is
    // Info, Root, Size and ID are searched for only between the last trailer keyword and
    // startxref. The offset of the previous cross-reference section is read from the 64 bytes that
    // start at startxref.
    const QByteArray trailer = data.mid(trailerPos, startPos - trailerPos);
    static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QString t = QString::fromLatin1(trailer);
    const auto info = infoRe.match(t);
    const auto root = rootRe.match(t);
    const auto size = sizeRe.match(t);
    const auto prev = xrefRe.match(QString::fromLatin1(data.mid(startPos, 64)));
    // When any of these entries is missing, the file is also left as Qt wrote it, and the call
    // still counts as success.
    if (!info.hasMatch() || !root.hasMatch() || !size.hasMatch() || !prev.hasMatch())
        return true;
    // The new object reuses the old Info object number with generation 0, so a reader following
    // the newest cross-reference takes it in place of Qt's.
    const QByteArray infoObj = info.captured(1).toLatin1();

    // A newline goes first when the file does not end with one, and objOffset counts it, so the
    // recorded offset points at the object number itself.
    QByteArray update = data.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 objOffset = data.size() + update.size();
    update += infoObj + " 0 obj\n<<\n/Title " + pdfText(o.title) + "\n/Author " +
              pdfText(o.author) + "\n/Subject " + pdfText(o.subject) + "\n/Creator " +
              pdfText(o.author) + "\n/Producer " + pdfText(o.author) + "\n/CreationDate (" +
              pdfDate.toLatin1() + ")\n/ModDate (" + pdfDate.toLatin1() + ")\n>>\nendobj\n";
    const qint64 xrefOffset = data.size() + update.size();
    // The subsection lists just that one object. Its entry is the offset padded to ten digits
    // followed by " 00000 n " and a newline, the fixed 20-byte form; for example, offset 12345
    // gives 0000012345 00000 n.
    update += "xref\n" + infoObj + " 1\n" + QByteArray::number(objOffset).rightJustified(10, '0') +
              " 00000 n \n";
    // Size and Root are copied unchanged because no new object number is added. Prev chains back
    // to the earlier cross-reference, where every other object is still found.
    update += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Root " +
              root.captured(1).toLatin1() + " 0 R\n/Info " + infoObj + " 0 R\n/Prev " +
              prev.captured(1).toLatin1() + "\n";
    // The file identifier is carried over only when the old trailer has one.
    const auto id = idRe.match(t);
    if (id.hasMatch())
        update += id.captured(0).toLatin1() + "\n";
    // startxref points at the new section, so a reader starts from the update and follows Prev
    // back.
    update += ">>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    // Appending at data.size() leaves every byte Qt wrote untouched.
    f.seek(data.size());
    if (f.write(update) != update.size()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

bool WritePdfWithQt(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
                    QString* error) {
    // One UTC instant feeds both forms, ISO for the XMP packet and D: followed by fourteen digits
    // and Z for the information dictionary, so both carry the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString xmpStamp = now.toString(Qt::ISODate);
    const QString pdfDate = now.toString(u"'D:'yyyyMMddHHmmss'Z'");
    {
        // The writer lives in its own block so that it is destroyed, finishing the file, before
        // the existence check and the appended update.
        QPdfWriter writer(fileName);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
        // Painting coordinates on this device are in units of 1/1200 inch.
        writer.setResolution(PdfResolution);
        writer.setTitle(o.title);
        writer.setCreator(o.author);
        writer.setDocumentXmpMetadata(xmpPacket(o, xmpStamp));
        if (report.pages.empty()) {
            // An empty report still makes a valid one-page document.
            QPainter painter(&writer);
        } else {
            // The first page's layout is set before the painter begins, because begin starts the
            // first page.
            writer.setPageLayout(layoutOf(report.pages.front()));
            QPainter painter;
            PageRenderer renderer(report);
            for (int i = 0; i < report.pageCount(); ++i) {
                if (i > 0) {
                    // For later pages the layout is changed before newPage, so each new page takes
                    // its own size.
                    writer.setPageLayout(layoutOf(report.pages[i]));
                    writer.newPage();
                } else if (!painter.begin(&writer)) {
                    if (error)
                        *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
                    return false;
                }
                renderer.renderToDevice(painter, i);
                // progress receives the number of pages done and the total. Returning false
                // cancels: the painter is ended and the partial file is deleted.
                if (o.progress && !o.progress(i + 1, report.pageCount())) {
                    painter.end();
                    QFile::remove(fileName);
                    if (error)
                        *error = QStringLiteral("İptal edildi.");
                    return false;
                }
            }
            painter.end();
        }
    }
    // A missing file is the only failure detected after the writer closes.
    if (!QFileInfo::exists(fileName)) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    // The overall result then rests on the appended update, which leaves the file as it is when
    // its layout is not recognized.
    return addDocumentInfo(fileName, o, pdfDate, error);
}

// Page 0 keeps the given name, and later pages get _N before the suffix with N counted from one.
// For example, report.jpg at page 2 gives report_3.jpg, and report with no suffix gives report_3.
QString PageFileName(const QString& fileName, int page) {
    if (page == 0)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString base =
        suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return QStringLiteral("%1_%2%3").arg(base).arg(page + 1).arg(suffix.isEmpty() ? QString()
                                                                                  : u'.' + suffix);
}

QImage RenderPageImage(const PreparedReport& report, int page, int dpi) {
    const PreparedPage& p = report.pages[page];
    // The image size is the page's pixel size times dpi over PxPerInch, and the dots-per-metre
    // metadata comes from dpi; for example, 300 dpi gives qRound(300 / 0.0254) = 11811.
    const double scale = dpi / PxPerInch;
    QImage image(qRound(p.widthPx() * scale), qRound(p.heightPx() * scale), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialized pixels, so it is filled white before the page is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer(report).renderToDevice(painter, page);
    return image;
}

bool WriteJpeg(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
               QString* error, QStringList* written) {
    // Each page is saved as soon as it is rendered. After a save failure or a cancel, the pages
    // already saved stay on disk and remain listed in written.
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString name = PageFileName(fileName, i);
        const QImage image = RenderPageImage(report, i, o.jpegDpi);
        if (!image.save(name, "JPG", o.jpegQuality)) {
            if (error)
                *error = QStringLiteral("%1 yazılamadı.").arg(name);
            return false;
        }
        if (written)
            *written << name;
        if (o.progress && !o.progress(i + 1, report.pageCount())) {
            if (error)
                *error = QStringLiteral("İptal edildi.");
            return false;
        }
    }
    return true;
}

} // namespace velor::report
