/*
 * Builds and edits the template tree. Report owns its pages, each page owns its bands and each
 * band owns its objects through unique_ptr. Two hash maps index bands and objects by name. Every
 * band and object enters through addBand or adopt, which refuse an empty name or any name already
 * used by a band or an object, so one namespace covers both kinds. clone rebuilds a template by
 * replaying these same calls. deleteObject and deleteObjects remove entries from a band's list and
 * from the index together.
 */
#include "platform/report/Template.h"

#include "platform/report/Units.h"

#include <algorithm>

namespace velor::report {

std::unique_ptr<ReportObject> Memo::clone() const {
    return std::make_unique<Memo>(*this);
}

// The separate names and the FieldRef are set in one call, so they always describe the same field.
void Memo::bindField(const QString& dataSet, const QString& field, bool displayText) {
    m_dataSet = dataSet;
    m_dataField = field;
    m_useDisplayText = displayText;
    m_fieldRef = FieldRef{dataSet, field};
}

std::unique_ptr<ReportObject> Picture::clone() const {
    return std::make_unique<Picture>(*this);
}

std::unique_ptr<ReportObject> Line::clone() const {
    return std::make_unique<Line>(*this);
}

void Page::setPaperSize(double widthMm, double heightMm) {
    m_paperWidth = widthMm;
    m_paperHeight = heightMm;
}

void Page::setMargins(double left, double top, double right, double bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

double Page::printableWidthPx() const {
    // Margins are subtracted in millimetres before the conversion. For example, 210 mm paper with
    // 10 mm margins on each side gives mmToPx(190).
    return mmToPx(m_paperWidth - m_left - m_right);
}

// The copy is built through addPage, addBand and adopt, so it gets its own name index that points
// at its own objects. Reusing the source names cannot clash, because the source already keeps them
// unique.
Report Report::clone() const {
    Report copy;
    copy.m_name = m_name;
    copy.m_script = m_script;
    for (const auto& page : m_pages) {
        // addPage gives the page a generated name, which the source page's name overwrites right
        // after.
        Page& p = copy.addPage();
        p.m_name = page->m_name;
        p.setPaperSize(page->m_paperWidth, page->m_paperHeight);
        p.setMargins(page->m_left, page->m_top, page->m_right, page->m_bottom);
        for (const auto& band : page->m_bands) {
            Band* b = copy.addBand(p, band->m_type, band->m_name);
            b->m_height = band->m_height;
            b->m_visible = band->m_visible;
            b->m_stretch = band->m_stretch;
            b->m_dataSet = band->m_dataSet;
            b->m_master = band->m_master;
            b->m_child = band->m_child;
            b->m_printAtBottom = band->m_printAtBottom;
            for (const auto& object : band->m_objects)
                copy.adopt(*b, object->clone(), object->name());
        }
    }
    return copy;
}

Page& Report::addPage() {
    m_pages.push_back(std::make_unique<Page>());
    Page& p = *m_pages.back();
    // The number is the page count so far, so the third page added is Page3 even when earlier
    // pages were renamed.
    p.m_name = QStringLiteral("Page%1").arg(m_pages.size());
    return p;
}

Band* Report::addBand(Page& page, BandType type, const QString& name) {
    // Band names share one namespace with object names, so a band named like an existing memo is
    // refused too.
    if (name.isEmpty() || m_bands.contains(name) || m_objects.contains(name))
        return nullptr;
    page.m_bands.push_back(std::make_unique<Band>(type, name));
    Band* b = page.m_bands.back().get();
    m_bands.insert(name, b);
    return b;
}

ReportObject* Report::adopt(Band& band, std::unique_ptr<ReportObject> object, const QString& name) {
    if (name.isEmpty() || m_objects.contains(name) || m_bands.contains(name))
        return nullptr;
    // The name and band pointer are set before the object joins the band, so name() and band() are
    // correct from the first lookup.
    object->m_name = name;
    object->m_band = &band;
    ReportObject* raw = object.get();
    band.m_objects.push_back(std::move(object));
    m_objects.insert(name, raw);
    return raw;
}

Memo* Report::createMemo(Band& band, const QString& name) {
    // adopt returns either the pointer it was given or null, so this downcast yields a Memo or
    // null.
    return static_cast<Memo*>(adopt(band, std::make_unique<Memo>(), name));
}

Picture* Report::createPicture(Band& band, const QString& name) {
    return static_cast<Picture*>(adopt(band, std::make_unique<Picture>(), name));
}

Line* Report::createLine(Band& band, const QString& name) {
    return static_cast<Line*>(adopt(band, std::make_unique<Line>(), name));
}

bool Report::deleteObject(const QString& name) {
    // The index finds the object, and its band pointer leads to the owning list. Erasing the
    // unique_ptr from that list destroys the object. The index entry is removed first, so no name
    // is left pointing at it.
    ReportObject* o = m_objects.value(name);
    if (!o)
        return false;
    auto& list = o->band()->m_objects;
    m_objects.remove(name);
    list.erase(std::find_if(list.begin(), list.end(), [o](const auto& p) { return p.get() == o; }));
    return true;
}

int Report::deleteObjects(Band& band, const QString& namePrefix) {
    auto& list = band.m_objects;
    int removed = 0;
    for (auto it = list.begin(); it != list.end();) {
        // An empty prefix matches every name, so it clears the whole band.
        if ((*it)->name().startsWith(namePrefix)) {
            m_objects.remove((*it)->name());
            it = list.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

Band* Report::findBand(const QString& name) const {
    return m_bands.value(name);
}

ReportObject* Report::findObject(const QString& name) const {
    return m_objects.value(name);
}

Memo* Report::memo(const QString& name) const {
    ReportObject* o = findObject(name);
    return o && o->kind() == ReportObject::Kind::Memo ? static_cast<Memo*>(o) : nullptr;
}

Picture* Report::picture(const QString& name) const {
    ReportObject* o = findObject(name);
    return o && o->kind() == ReportObject::Kind::Picture ? static_cast<Picture*>(o) : nullptr;
}

Line* Report::line(const QString& name) const {
    ReportObject* o = findObject(name);
    return o && o->kind() == ReportObject::Kind::Line ? static_cast<Line*>(o) : nullptr;
}

// Searches all bands of all pages in order. A band that is not part of this report gives null.
Page* Report::pageOf(const Band& band) const {
    for (const auto& p : m_pages) {
        for (const auto& b : p->m_bands) {
            if (b.get() == &band)
                return p.get();
        }
    }
    return nullptr;
}

namespace {

// Gives each band type its text name for template files. Both conversions below walk this table in
// order.
constexpr std::pair<BandType, const char16_t*> BandNames[] = {
    {BandType::ReportTitle, u"ReportTitle"},
    {BandType::PageHeader, u"PageHeader"},
    {BandType::Header, u"Header"},
    {BandType::MasterData, u"MasterData"},
    {BandType::Footer, u"Footer"},
    {BandType::Child, u"Child"},
    {BandType::ReportSummary, u"ReportSummary"},
    {BandType::PageFooter, u"PageFooter"}};

} // namespace

QString bandTypeName(BandType type) {
    for (const auto& [t, n] : BandNames) {
        if (t == type)
            return QString::fromUtf16(n);
    }
    return {};
}

bool bandTypeFromName(const QString& name, BandType& type) {
    for (const auto& [t, n] : BandNames) {
        // Matching ignores case, so "masterdata" reads as MasterData.
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0) {
            type = t;
            return true;
        }
    }
    return false;
}

} // namespace velor::report
