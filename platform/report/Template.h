#pragma once

#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The template model: a report of pages, pages of bands, bands of objects. All lengths are
// report pixels (Units.h) relative to the band (objects) or the paper (page margins).

namespace velor::report {

class Band;

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 8.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct FrameSpec {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    QColor color = Qt::black;
    double width = 1.0; // px
    bool any() const { return left || top || right || bottom; }
    bool all() const { return left && top && right && bottom; }
    bool operator==(const FrameSpec&) const = default;
};

enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Center, Bottom };

// Everything about a memo's look, kept apart from its content so prepared pages can share it.
struct MemoStyle {
    FontSpec font;
    QColor textColor = Qt::black;
    QColor fill; // invalid = transparent
    FrameSpec frame;
    double cornerRadius = 0.0; // px; above 0 draws a rounded rectangle
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    double gapX = 2.0;
    double gapY = 1.0;
    bool operator==(const MemoStyle&) const = default;
};

class ReportObject {
public:
    enum class Kind { Memo, Picture, Line };

    virtual ~ReportObject() = default;
    virtual Kind kind() const = 0;
    virtual std::unique_ptr<ReportObject> clone() const = 0;

    const QString& name() const { return m_name; }
    // Renaming is done through Report, which keeps the name index.
    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF& r) { m_geometry = r; }
    void setLeft(double x) { m_geometry.moveLeft(x); }
    void setTop(double y) { m_geometry.moveTop(y); }
    void setWidth(double w) { m_geometry.setWidth(w); }
    void setHeight(double h) { m_geometry.setHeight(h); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    Band* band() const { return m_band; }

protected:
    ReportObject() = default;
    ReportObject(const ReportObject&) = default;

private:
    friend class Band;
    friend class Report;
    QString m_name;
    QRectF m_geometry;
    bool m_visible = true;
    Band* m_band = nullptr;
};

class Memo final : public ReportObject {
public:
    Kind kind() const override { return Kind::Memo; }
    std::unique_ptr<ReportObject> clone() const override;

    const QString& text() const { return m_text.source(); }
    void setText(const QString& text) { m_text = TextTemplate(text); }
    const TextTemplate& compiledText() const { return m_text; }

    MemoStyle& style() { return m_style; }
    const MemoStyle& style() const { return m_style; }

    const DisplayFormat& format() const { return m_format; }
    void setFormat(const DisplayFormat& f) { m_format = f; }

    // Grows to its text when the band stretches.
    bool autoGrow() const { return m_autoGrow; }
    void setAutoGrow(bool g) { m_autoGrow = g; }

    // A memo bound to one field prints that field (trimmed) instead of its text: its value
    // through the display format, or the data set's display text.
    const QString& dataSet() const { return m_dataSet; }
    const QString& dataField() const { return m_dataField; }
    bool useDisplayText() const { return m_useDisplayText; }
    void bindField(const QString& dataSet, const QString& field, bool displayText);
    const FieldRef& fieldRef() const { return m_fieldRef; }

    const QString& link() const { return m_link; }
    void setLink(const QString& url) { m_link = url; }

private:
    TextTemplate m_text;
    MemoStyle m_style;
    DisplayFormat m_format;
    bool m_autoGrow = false;
    QString m_dataSet;
    QString m_dataField;
    bool m_useDisplayText = false;
    FieldRef m_fieldRef;
    QString m_link;
};

class Picture final : public ReportObject {
public:
    Kind kind() const override { return Kind::Picture; }
    std::unique_ptr<ReportObject> clone() const override;

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool k) { m_keepAspect = k; }
    bool centered() const { return m_centered; }
    void setCentered(bool c) { m_centered = c; }
    // Where inside the frame a kept-aspect picture sits horizontally.
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign a) { m_hAlign = a; }

private:
    QImage m_image;
    bool m_keepAspect = true;
    bool m_centered = false;
    HAlign m_hAlign = HAlign::Left;
};

// A straight line from the top-left corner of its geometry to the bottom-right one
// (height 0 = horizontal, width 0 = vertical).
class Line final : public ReportObject {
public:
    Kind kind() const override { return Kind::Line; }
    std::unique_ptr<ReportObject> clone() const override;

    QColor color() const { return m_color; }
    void setColor(const QColor& c) { m_color = c; }
    double lineWidth() const { return m_width; }
    void setLineWidth(double w) { m_width = w; }

private:
    QColor m_color = Qt::black;
    double m_width = 1.0;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    Header,
    MasterData,
    Footer,
    Child,
    ReportSummary,
    PageFooter
};

class Band {
public:
    Band(BandType type, const QString& name)
        : m_type(type)
        , m_name(name) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandType type() const { return m_type; }
    const QString& name() const { return m_name; }
    double height() const { return m_height; }
    void setHeight(double h) { m_height = h; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // Grows to the growing memos it holds.
    bool stretch() const { return m_stretch; }
    void setStretch(bool s) { m_stretch = s; }
    // Master data: the data set whose rows the band repeats over (empty: prints once).
    const QString& dataSet() const { return m_dataSet; }
    void setDataSet(const QString& name) { m_dataSet = name; }
    // Header and footer: the master data band they belong to.
    const QString& master() const { return m_master; }
    void setMaster(const QString& name) { m_master = name; }
    // The child band printed right after this one (name), whether or not this one shows.
    const QString& child() const { return m_child; }
    void setChild(const QString& name) { m_child = name; }
    // Report summary: at the bottom of the last page rather than after the data.
    bool printAtBottom() const { return m_printAtBottom; }
    void setPrintAtBottom(bool b) { m_printAtBottom = b; }

    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return m_objects; }

private:
    friend class Report;
    friend class Page;
    BandType m_type;
    QString m_name;
    double m_height = 0.0;
    bool m_visible = true;
    bool m_stretch = false;
    QString m_dataSet;
    QString m_master;
    QString m_child;
    bool m_printAtBottom = false;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

class Page {
public:
    const QString& name() const { return m_name; }
    void setName(const QString& n) { m_name = n; }
    // Paper size and margins in millimetres, as page setups speak.
    double paperWidth() const { return m_paperWidth; }
    double paperHeight() const { return m_paperHeight; }
    void setPaperSize(double widthMm, double heightMm);
    double leftMargin() const { return m_left; }
    double topMargin() const { return m_top; }
    double rightMargin() const { return m_right; }
    double bottomMargin() const { return m_bottom; }
    void setMargins(double left, double top, double right, double bottom);
    // Printable width in report pixels.
    double printableWidthPx() const;

    const std::vector<std::unique_ptr<Band>>& bands() const { return m_bands; }

private:
    friend class Report;
    QString m_name;
    double m_paperWidth = 210.0;
    double m_paperHeight = 297.0;
    double m_left = 10.0;
    double m_top = 10.0;
    double m_right = 10.0;
    double m_bottom = 10.0;
    std::vector<std::unique_ptr<Band>> m_bands;
};

// A report template. Objects and bands are found by name; names are unique in the report.
class Report {
public:
    Report() = default;
    Report(Report&&) = default;
    Report& operator=(Report&&) = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Report clone() const;

    const QString& name() const { return m_name; }
    void setName(const QString& n) { m_name = n; }
    // The registered behaviour (ScriptRegistry) that runs while this report is prepared.
    const QString& script() const { return m_script; }
    void setScript(const QString& s) { m_script = s; }

    Page& addPage();
    const std::vector<std::unique_ptr<Page>>& pages() const { return m_pages; }

    // Adds a band at the end of the page; fails (null) when the name is taken.
    Band* addBand(Page& page, BandType type, const QString& name);
    // Adds an object at the end of the band; fails (null) when the name is taken.
    Memo* createMemo(Band& band, const QString& name);
    Picture* createPicture(Band& band, const QString& name);
    Line* createLine(Band& band, const QString& name);
    bool deleteObject(const QString& name);
    // Deletes every object of the band whose name starts with the prefix; returns how many.
    int deleteObjects(Band& band, const QString& namePrefix);

    Band* findBand(const QString& name) const;
    ReportObject* findObject(const QString& name) const;
    Memo* memo(const QString& name) const;
    Picture* picture(const QString& name) const;
    Line* line(const QString& name) const;
    Page* pageOf(const Band& band) const;

private:
    ReportObject* adopt(Band& band, std::unique_ptr<ReportObject> object, const QString& name);

    QString m_name;
    QString m_script;
    std::vector<std::unique_ptr<Page>> m_pages;
    QHash<QString, Band*> m_bands;
    QHash<QString, ReportObject*> m_objects;
};

QString bandTypeName(BandType type);
// False when the text names no band type.
bool bandTypeFromName(const QString& name, BandType& type);

} // namespace velor::report
