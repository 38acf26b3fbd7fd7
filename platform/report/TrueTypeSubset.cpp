/*
 * Reads big-endian fields from the sfnt tables of a QRawFont and writes a new font file from them.
 * ReadTrueTypeMetrics gathers head, hhea, OS/2 and post values and a PostScript name cleaned for
 * PDF use. SubsetTrueType closes the wanted glyph set over composite parts and rebuilds glyf,
 * loca, maxp, hhea and hmtx. It then writes a table directory with per-table checksums and the
 * whole-file adjustment in head. The readers return 0 for offsets outside the data, so short
 * tables give zeros instead of reading past their end.
 */
#include "platform/report/TrueTypeSubset.h"

#include <QList>

#include <map>
#include <vector>

namespace velor::report {

namespace {

quint16 u16(const QByteArray& d, qsizetype at) {
    if (at < 0 || at + 2 > d.size())
        return 0;
    return quint16((uchar(d[at]) << 8) | uchar(d[at + 1]));
}

qint16 s16(const QByteArray& d, qsizetype at) {
    return qint16(u16(d, at));
}

quint32 u32(const QByteArray& d, qsizetype at) {
    return (quint32(u16(d, at)) << 16) | u16(d, at + 2);
}

void put16(QByteArray& d, qsizetype at, quint16 v) {
    d[at] = char(v >> 8);
    d[at + 1] = char(v & 0xff);
}

void put32(QByteArray& d, qsizetype at, quint32 v) {
    put16(d, at, quint16(v >> 16));
    put16(d, at + 2, quint16(v & 0xffff));
}

void append16(QByteArray& d, quint16 v) {
    d.append(char(v >> 8));
    d.append(char(v & 0xff));
}

void append32(QByteArray& d, quint32 v) {
    append16(d, quint16(v >> 16));
    append16(d, quint16(v & 0xffff));
}

quint32 checksum(const QByteArray& data) {
    quint32 sum = 0;
    // Sums big-endian 32-bit words, with the last word padded by zero bytes: 5 bytes make two
    // words.
    const qsizetype n = (data.size() + 3) / 4;
    for (qsizetype i = 0; i < n; ++i) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b) {
            const qsizetype at = i * 4 + b;
            word = (word << 8) | (at < data.size() ? uchar(data[at]) : 0);
        }
        sum += word;
    }
    return sum;
}

// Offsets of every glyph in 'glyf', numGlyphs + 1 entries.
std::vector<quint32> readLoca(const QByteArray& loca, int numGlyphs, bool longFormat) {
    std::vector<quint32> offsets(size_t(numGlyphs) + 1, 0);
    for (int i = 0; i <= numGlyphs; ++i)
        offsets[size_t(i)] = longFormat ? u32(loca, i * 4) : quint32(u16(loca, i * 2)) * 2;
    return offsets;
}

// The glyphs a composite glyph is built from.
void addComponents(const QByteArray& glyph, std::set<quint32>& out) {
    // A composite glyph has a negative contour count at offset 0; components start after the
    // 10-byte glyph header.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    constexpr quint16 ArgWords = 0x1, Scale = 0x8, More = 0x20, XyScale = 0x40, TwoByTwo = 0x80;
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            return;
        const quint16 flags = u16(glyph, at);
        out.insert(u16(glyph, at + 2));
        // Skips flags and glyph index, then two word-sized or two byte-sized arguments, then the
        // optional scale, which is one, two or four 2-byte values.
        at += 4 + ((flags & ArgWords) ? 4 : 2);
        if (flags & Scale)
            at += 2;
        else if (flags & XyScale)
            at += 4;
        else if (flags & TwoByTwo)
            at += 8;
        if (!(flags & More))
            return;
    }
}

QByteArray postScriptNameOf(const QRawFont& font) {
    const QByteArray name = font.fontTable("name");
    const quint16 count = u16(name, 2);
    const quint16 storage = u16(name, 4);
    QByteArray fallback;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 6 + i * 12;
        const quint16 platform = u16(name, rec);
        const quint16 nameId = u16(name, rec + 6);
        const quint16 length = u16(name, rec + 8);
        const quint16 offset = u16(name, rec + 10);
        // Name id 6 is the PostScript name; the first non-empty record of that id is used.
        if (nameId != 6)
            continue;
        const QByteArray raw = name.mid(storage + offset, length);
        QByteArray ascii;
        if (platform == 3 || platform == 0) { // UTF-16BE
            // Keeps the low byte of each UTF-16 code unit, which holds the character only for
            // ASCII names.
            for (qsizetype c = 0; c + 1 < raw.size(); c += 2)
                ascii.append(raw[c + 1]);
        } else {
            ascii = raw;
        }
        if (!ascii.isEmpty())
            return ascii;
    }
    fallback = (font.familyName() + font.styleName()).toLatin1();
    return fallback;
}

} // namespace

TrueTypeMetrics ReadTrueTypeMetrics(const QRawFont& font) {
    TrueTypeMetrics m;
    const QByteArray head = font.fontTable("head");
    const QByteArray hhea = font.fontTable("hhea");
    // Fonts whose head or hhea tables are too short give metrics with valid left false.
    if (head.size() < 54 || hhea.size() < 36)
        return m;
    m.unitsPerEm = u16(head, 18) ? u16(head, 18) : 1000;
    m.xMin = s16(head, 36);
    m.yMin = s16(head, 38);
    m.xMax = s16(head, 40);
    m.yMax = s16(head, 42);
    m.ascent = s16(hhea, 4);
    m.descent = s16(hhea, 6);
    const QByteArray os2 = font.fontTable("OS/2");
    // Cap height exists only from OS/2 version 2 on, at offset 88; older or missing tables use the
    // ascent.
    m.capHeight = (os2.size() >= 90 && u16(os2, 0) >= 2) ? s16(os2, 88) : m.ascent;
    const QByteArray post = font.fontTable("post");
    // Only the integer half of the 16.16 fixed italic angle is read.
    m.italicAngle = post.size() >= 8 ? s16(post, 4) : 0;
    QByteArray ps;
    for (const char c : postScriptNameOf(font)) {
        // Names in PDF may not hold blanks or delimiters.
        if (c > 32 && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
            ps.append(c);
    }
    m.postScriptName = ps.isEmpty() ? QByteArray("Font") : ps;
    m.valid = true;
    return m;
}

QByteArray SubsetTrueType(const QRawFont& font, const std::set<quint32>& used) {
    const QByteArray head = font.fontTable("head");
    const QByteArray maxp = font.fontTable("maxp");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    if (head.size() < 54 || maxp.size() < 6 || loca.isEmpty() || glyf.isEmpty())
        return {};
    const int numGlyphs = u16(maxp, 4);
    // indexToLocFormat 1 means 32-bit loca entries.
    const bool longLoca = s16(head, 50) == 1;
    const std::vector<quint32> offsets = readLoca(loca, numGlyphs, longLoca);
    const auto glyphData = [&](quint32 gid) {
        if (gid >= quint32(numGlyphs))
            return QByteArray();
        const quint32 from = offsets[gid];
        const quint32 to = offsets[gid + 1];
        // Ids past numGlyphs, empty glyphs and ranges past the end of glyf all give no data.
        return to > from && qsizetype(to) <= glyf.size() ? glyf.mid(from, to - from) : QByteArray();
    };

    // The used glyphs, .notdef, and everything composites refer to.
    std::set<quint32> keep(used.begin(), used.end());
    keep.insert(0);
    std::vector<quint32> pending(keep.begin(), keep.end());
    // Parts found are pushed again, so composites nested inside composites are followed to their
    // leaves; the set keeps each id once.
    while (!pending.empty()) {
        const quint32 gid = pending.back();
        pending.pop_back();
        std::set<quint32> parts;
        addComponents(glyphData(gid), parts);
        for (const quint32 p : parts) {
            if (keep.insert(p).second)
                pending.push_back(p);
        }
    }

    // Glyphs after the last one kept are dropped altogether; the ids before it stay.
    const int count = int(*keep.rbegin()) + 1;
    QByteArray newGlyf;
    QByteArray newLoca;
    for (int gid = 0; gid < count; ++gid) {
        append32(newLoca, quint32(newGlyf.size()));
        if (keep.count(quint32(gid))) {
            newGlyf += glyphData(quint32(gid));
            // Each glyph is padded to 4 bytes so that every offset in the new loca is a multiple
            // of 4.
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    // The closing entry gives the end of the last glyph, so loca has count + 1 entries.
    append32(newLoca, quint32(newGlyf.size()));

    QByteArray newHead = head;
    // The adjustment must be zero while checksums are computed; it is filled in at the end.
    put32(newHead, 8, 0);  // checkSumAdjustment, set below
    put16(newHead, 50, 1); // long offsets in 'loca'

    QByteArray newMaxp = maxp;
    put16(newMaxp, 4, quint16(count));
    QByteArray newHhea = font.fontTable("hhea");
    const QByteArray hmtx = font.fontTable("hmtx");
    // numberOfHMetrics at offset 34 is capped by the new glyph count.
    const int metrics = std::min<int>(u16(newHhea, 34), count);
    if (newHhea.size() >= 36)
        put16(newHhea, 34, quint16(metrics));
    // Full metrics for the first glyphs, then left side bearings only.
    QByteArray newHmtx = hmtx.left(metrics * 4);
    const int oldMetrics = u16(font.fontTable("hhea"), 34);
    for (int gid = metrics; gid < count; ++gid) {
        const qsizetype at =
            gid < oldMetrics ? gid * 4 + 2 : oldMetrics * 4 + (gid - oldMetrics) * 2;
        append16(newHmtx, u16(hmtx, at));
    }

    std::map<QByteArray, QByteArray> tables;
    tables["head"] = newHead;
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;
    tables["maxp"] = newMaxp;
    tables["hhea"] = newHhea;
    tables["hmtx"] = newHmtx;
    // Hinting tables are copied as they are, since glyph ids and instructions do not change; no
    // other table of the source font goes into the output.
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
        const QByteArray t = font.fontTable(tag);
        if (!t.isEmpty())
            tables[QByteArray(tag)] = t;
    }

    const quint16 numTables = quint16(tables.size());
    quint16 entrySelector = 0;
    // entrySelector is floor(log2(numTables)): for 9 tables it is 3, searchRange 128 and
    // rangeShift 16.
    while ((1u << (entrySelector + 1)) <= numTables)
        ++entrySelector;
    const quint16 searchRange = quint16((1u << entrySelector) * 16);
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, numTables);
    append16(out, searchRange);
    append16(out, entrySelector);
    append16(out, quint16(numTables * 16 - searchRange));
    // Table data starts after the 12-byte header and one 16-byte record per table (156 for 9
    // tables).
    quint32 offset = 12 + 16 * numTables;
    qsizetype headOffset = 0;
    QByteArray body;
    // std::map orders the records by tag bytes, the ascending order the directory needs.
    for (const auto& [tag, data] : tables) {
        out += tag;
        // Checksums are taken on the unpadded data; zero padding would not change them.
        append32(out, checksum(data));
        append32(out, offset);
        append32(out, quint32(data.size()));
        if (tag == "head")
            headOffset = offset;
        QByteArray padded = data;
        while (padded.size() % 4)
            padded.append('\0');
        body += padded;
        offset += quint32(padded.size());
    }
    out += body;
    // The file checksum is taken with the adjustment still zero, and 0xB1B0AFBA minus it is stored
    // at offset 8 of head.
    put32(out, headOffset + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

} // namespace velor::report
