#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace velor::report {

// An OpenDocument file: the "mimetype" entry first and stored uncompressed, then the parts
// (content.xml, styles.xml, meta.xml, pictures), and a manifest listing them.
class OdfPackage {
public:
    explicit OdfPackage(const QString& mimeType)
        : m_mimeType(mimeType) {}

    void add(const QString& path, const QByteArray& data, const QString& mediaType);
    bool write(const QString& fileName, QString* error) const;

    // meta.xml with title, subject, author and the generator.
    static QByteArray meta(const QString& title, const QString& subject, const QString& author);

private:
    struct Part {
        QString path;
        QByteArray data;
        QString mediaType;
    };
    QString m_mimeType;
    std::vector<Part> m_parts;
};

} // namespace velor::report
