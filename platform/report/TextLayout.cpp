/*
 * Turns template font specs into Qt fonts, and measures and wraps text against a fixed 96-dpi
 * image, so every result is in report pixels whatever screen or printer is in use. ResolveFont
 * maps the family to an installed one and turns off hinting and shaping. TextMeasure is built from
 * such a font: width sums cached per-character advances, and wrap and widestLine build on width.
 * FontForDevice rescales a resolved font for a painter of another resolution.
 */
#include "platform/report/TextLayout.h"

#include "platform/report/Units.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QStringList>

namespace velor::report {

namespace {

// A paint device of exactly 96 dpi for measuring.
QPaintDevice* measureDevice() {
    // Built on first call and kept for the program's life; 96 / 0.0254 is about 3779.5, rounded to
    // 3780 dots per metre.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(PxPerInch / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

QString resolveFamily(const QString& family) {
    // Every name asked is remembered, including names kept unchanged, so the font database is
    // asked once per family.
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    QString chosen = family;
    // Only a missing family is replaced; the first installed candidate wins, and if none is
    // installed the requested name is kept and Qt picks.
    if (!QFontDatabase::hasFamily(family)) {
        const QString lower = family.toLower();
        QStringList candidates;
        // Matches parts of the lower-cased name: "Courier New" takes the mono list and "Times New
        // Roman" the serif list.
        if (lower.contains(u"courier") || lower.contains(u"mono"))
            candidates = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
        else if (lower.contains(u"times") || lower.contains(u"serif"))
            candidates = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
        else
            // Arial, Tahoma, Verdana, Segoe UI...: a sans face of similar width.
            candidates = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
        for (const QString& c : candidates) {
            if (QFontDatabase::hasFamily(c)) {
                chosen = c;
                break;
            }
        }
    }
    cache.insert(family, chosen);
    return chosen;
}

} // namespace

QFont ResolveFont(const FontSpec& spec) {
    QFont f(resolveFamily(spec.family));
    f.setPointSizeF(spec.size > 0 ? spec.size : 8.0);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Plain glyphs without ligatures: "fi" stays two letters that readers find and copy.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFont FontForDevice(const QFont& reportFont, double deviceDpi) {
    QFont f(reportFont);
    // A 10 pt font on a 300-dpi painter becomes 3.2 pt, and the painter's 300/96 scale brings it
    // back to 10 pt.
    f.setPointSizeF(reportFont.pointSizeF() * PxPerInch / deviceDpi);
    return f;
}

TextMeasure::TextMeasure(const QFont& font)
    : m_metrics(font, measureDevice())
    , m_lineHeight(m_metrics.lineSpacing())
    , m_ascent(m_metrics.ascent()) {}

double TextMeasure::advance(QChar c) const {
    const char16_t u = c.unicode();
    // Grows the cache to cover this code unit, to at least 512 slots, marking new slots -1 as
    // unmeasured.
    if (u >= m_advances.size())
        m_advances.resize(std::max<size_t>(size_t(u) + 1, 512), -1.0f);
    float& a = m_advances[u];
    if (a < 0)
        a = float(m_metrics.horizontalAdvance(c));
    return a;
}

double TextMeasure::width(const QString& text) const {
    double w = 0;
    for (const QChar c : text) {
        // Surrogates and marks are left to Qt, which knows how they combine.
        if (c.unicode() >= 0x0300 && (c.isSurrogate() || c.isMark()))
            return m_metrics.horizontalAdvance(text);
        w += advance(c);
    }
    return w;
}

double TextMeasure::widestLine(const QString& text) const {
    if (!text.contains(u'\n'))
        return width(text);
    double w = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        w = std::max(w, width(line.toString()));
    return w;
}

QString TextMeasure::wrap(const QString& text, double maxWidth) const {
    // A zero or negative width means no limit.
    if (maxWidth <= 0)
        return text;
    if (!text.contains(u'\n') && width(text) <= maxWidth)
        return text;
    QString out;
    const auto paragraphs = QStringView(text).split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            out += u'\n';
        const QString para = paragraphs[p].toString();
        if (width(para) <= maxWidth) {
            out += para;
            continue;
        }
        QString line;
        qsizetype i = 0;
        while (i < para.size()) {
            // The next word and the blanks after it.
            qsizetype end = i;
            while (end < para.size() && para[end] != u' ')
                ++end;
            qsizetype blanksEnd = end;
            while (blanksEnd < para.size() && para[blanksEnd] == u' ')
                ++blanksEnd;
            const QString word = para.mid(i, end - i);
            const QString candidate = line + word;
            // Only the word is measured, so blanks after it never push a line over the width. With
            // 10 px per character and width 50, "aaaa bbbb" keeps "aaaa ", then "bbbb" no longer
            // fits beside it and the result is "aaaa\nbbbb".
            if (width(candidate) <= maxWidth) {
                line = candidate + para.mid(end, blanksEnd - end);
                i = blanksEnd;
                continue;
            }
            // i is left where it is, so the next pass retries the same word on the empty line.
            if (!line.trimmed().isEmpty()) {
                // Start the word on a new line.
                while (line.endsWith(u' '))
                    line.chop(1);
                out += line + u'\n';
                line.clear();
                continue;
            }
            // A word wider than the memo: break it where it must.
            qsizetype take = 1;
            while (take < word.size() && width(word.left(take + 1)) <= maxWidth)
                ++take;
            out += word.left(take) + u'\n';
            i += take;
        }
        while (line.endsWith(u' '))
            line.chop(1);
        out += line;
    }
    return out;
}

} // namespace velor::report
