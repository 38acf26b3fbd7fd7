/*
 * Builds an OpenDocument zip package with libzip. `add()` only buffers parts in memory, in the
 * order given. `meta()` builds a meta.xml body that callers add like any other part. `write()`
 * produces the whole archive in one go: the uncompressed mimetype entry first, then every buffered
 * part deflated, then a manifest naming each part with its media type. `write()` is const, so one
 * package can be written to several files.
 */
#include "platform/report/OdfPackage.h"

#include <QDateTime>
#include <QFile>

#include <zip.h>

#include <memory>

namespace velor::report {

void OdfPackage::add(const QString& path, const QByteArray& data, const QString& mediaType) {
    // Insertion order becomes the order of the archive entries and of the manifest lines; a
    // repeated path replaces the earlier entry in the archive because `write()` adds with
    // overwrite.
    m_parts.push_back({path, data, mediaType});
}

QByteArray OdfPackage::meta(const QString& title, const QString& subject, const QString& author) {
    // Taken once, so the creation date and the date come out identical.
    const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    // Values are HTML-escaped so `&`, `<` and quotes cannot break the XML. The multi-argument
    // `arg()` substitutes in one pass, so it fills both `%3` and both `%4`, and a `%n` inside a
    // title is not replaced again.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document-meta "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\">"
               "<office:meta><meta:generator>Velor Hesap Takip</meta:generator>"
               "<dc:title>%1</dc:title><dc:subject>%2</dc:subject>"
               "<meta:initial-creator>%3</meta:initial-creator><dc:creator>%3</dc:creator>"
               "<meta:creation-date>%4</meta:creation-date><dc:date>%4</dc:date>"
               "</office:meta></office:document-meta>\n")
        .arg(title.toHtmlEscaped(), subject.toHtmlEscaped(), author.toHtmlEscaped(), stamp)
        .toUtf8();
}

bool OdfPackage::write(const QString& fileName, QString* error) const {
    // Together with `ZIP_TRUNCATE`, this makes sure no entries from an older file survive.
    QFile::remove(fileName);
    int code = 0;
    zip_t* raw =
        zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!raw) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    // libzip reads the buffers when the archive closes, so they must live until then.
    std::vector<QByteArray> keep;
    // Two extra slots for the mimetype and the manifest. Reserving up front means the vector never
    // reallocates while zip sources still point into its elements.
    keep.reserve(m_parts.size() + 2);
    bool ok = true;
    // Each buffer is copied into `keep` and wrapped without ownership (freep 0), so libzip never
    // frees Qt memory. A failure only clears `ok`; the remaining entries are still attempted, and
    // the archive is discarded afterwards.
    const auto addBuffer = [&](const QString& path, const QByteArray& data, bool store) {
        keep.push_back(data);
        zip_source_t* src =
            zip_source_buffer(raw, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!src) {
            ok = false;
            return;
        }
        const zip_int64_t index =
            zip_file_add(raw, path.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source that was not added still belongs to the caller, so it has to be freed here.
            zip_source_free(src);
            ok = false;
            return;
        }
        zip_set_file_compression(raw, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0);
    };
    // Stored uncompressed and added first, so a reader can recognise the package type from the
    // start of the file.
    addBuffer(QStringLiteral("mimetype"), m_mimeType.toUtf8(), true);
    QString manifest =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<manifest:manifest "
                       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                       "manifest:version=\"1.2\">\n"
                       " <manifest:file-entry manifest:full-path=\"/\" "
                       "manifest:version=\"1.2\" manifest:media-type=\"%1\"/>\n")
            .arg(m_mimeType);
    for (const Part& p : m_parts) {
        addBuffer(p.path, p.data, false);
        manifest += QStringLiteral(" <manifest:file-entry manifest:full-path=\"%1\" "
                                   "manifest:media-type=\"%2\"/>\n")
                        .arg(p.path, p.mediaType);
    }
    manifest += QStringLiteral("</manifest:manifest>\n");
    // Added after the loop because the manifest text is complete only once every part has been
    // listed.
    addBuffer(QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8(), false);
    // If any entry failed, nothing is written at all; discarding leaves no partial file behind.
    if (!ok) {
        zip_discard(raw);
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    // Compression and writing happen here, which is why the buffers in `keep` must still be alive
    // at this point.
    if (zip_close(raw) != 0) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı: %2")
                         .arg(fileName, QString::fromUtf8(zip_strerror(raw)));
        zip_discard(raw);
        return false;
    }
    return true;
}

} // namespace velor::report
