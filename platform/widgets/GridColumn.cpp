/*
 * Turns a column collection into an indented JSON document tagged with a kind string and a
 * version, and reads one back. Writing maps each column to an object holding all nine fields.
 * Reading caps the byte count, checks the tag, the version and the column count, then parses each
 * element through fromJson with type and range checks for each key. Parsed columns go into a local
 * list that replaces the caller's only after every element has passed, so one bad entry rejects
 * the whole stream.
 */
#include "platform/widgets/GridColumn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velor::widgets {

namespace {

const QString StreamKind = QStringLiteral("velor-grid-columns");
constexpr int StreamVersion = 1;
// A layout file is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 MaxStreamBytes = 1 << 20;
// Bounds for the column count and for width and printWidth; a value outside them rejects the
// stream rather than being clamped.
constexpr int MaxColumns = 1000;
constexpr int MaxWidth = 100000;

// Alignments are stored as their integer flags and accepted on read when they lie between 0 and
// this combined mask.
constexpr int AlignmentMask = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;

QJsonObject toJson(const GridColumn& c) {
    return QJsonObject{
        {QStringLiteral("field"), c.field},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("width"), c.width},
        {QStringLiteral("visible"), c.visible},
        {QStringLiteral("alignment"), int(c.alignment)},
        {QStringLiteral("titleAlignment"), int(c.titleAlignment)},
        {QStringLiteral("printWidth"), c.printWidth},
        {QStringLiteral("printFormat"), c.printFormat},
        {QStringLiteral("printDisplayText"), c.printDisplayText},
    };
}

// JSON numbers are doubles, so a whole number is required: 64.0 passes as 64, while 64.5, the
// string "64" or a missing key gives false and leaves out unchanged.
bool readInt(const QJsonObject& o, const char* key, int min, int max, int& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (d != static_cast<int>(d) || d < min || d > max)
        return false;
    out = static_cast<int>(d);
    return true;
}

bool readText(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readBool(const QJsonObject& o, const char* key, bool& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

// Reads the nine keys in order with short-circuit evaluation, so the first missing or mistyped key
// fails the column; a column with an empty field is refused even when every key was valid.
bool fromJson(const QJsonValue& value, GridColumn& c) {
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    int align = 0;
    int titleAlign = 0;
    const bool ok = readText(o, "field", c.field) && readText(o, "title", c.title) &&
                    readInt(o, "width", 0, MaxWidth, c.width) &&
                    readBool(o, "visible", c.visible) &&
                    readInt(o, "alignment", 0, AlignmentMask, align) &&
                    readInt(o, "titleAlignment", 0, AlignmentMask, titleAlign) &&
                    readInt(o, "printWidth", 0, MaxWidth, c.printWidth) &&
                    readText(o, "printFormat", c.printFormat) &&
                    readBool(o, "printDisplayText", c.printDisplayText);
    // Set even when ok is false; on failure the caller throws c away, so these values never reach
    // its list.
    c.alignment = Qt::Alignment(align);
    c.titleAlignment = Qt::Alignment(titleAlign);
    return ok && !c.field.isEmpty();
}

} // namespace

bool WriteGridColumns(QIODevice& device, const GridColumns& columns) {
    QJsonArray list;
    for (const GridColumn& c : columns)
        list.append(toJson(c));
    const QJsonObject root{{QStringLiteral("kind"), StreamKind},
                           {QStringLiteral("version"), StreamVersion},
                           {QStringLiteral("columns"), list}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

bool ReadGridColumns(QIODevice& device, GridColumns& columns) {
    // Asks for one byte past the limit, so a stream of exactly 1 MiB is read whole while anything
    // longer shows up as too large without being read in full.
    const QByteArray bytes = device.read(MaxStreamBytes + 1);
    if (bytes.size() > MaxStreamBytes)
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    // A missing kind or version fails these comparisons, so a stream without them is refused.
    if (root.value(QStringLiteral("kind")).toString() != StreamKind ||
        root.value(QStringLiteral("version")).toInt() != StreamVersion)
        return false;
    const QJsonValue listValue = root.value(QStringLiteral("columns"));
    if (!listValue.isArray())
        return false;
    const QJsonArray list = listValue.toArray();
    if (list.isEmpty() || list.size() > MaxColumns)
        return false;
    GridColumns read;
    read.reserve(list.size());
    for (const QJsonValue& v : list) {
        GridColumn c;
        if (!fromJson(v, c))
            return false;
        read.append(c);
    }
    // The caller's list changes only here, after every element has parsed.
    columns = std::move(read);
    return true;
}

} // namespace velor::widgets
