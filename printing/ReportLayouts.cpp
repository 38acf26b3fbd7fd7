/*
 * Reads and writes the user's print layouts in T_Rapor, keyed by print kind and paper size.
 * FindReportLayout locates the row that both the readers and SaveReportLayout use. Saving posts to
 * the service first, and writes the result into T_Rapor only when the reply is a positive row ID.
 * ChooseTemplate prefers a saved template that parses, and otherwise falls back to the built-in
 * one.
 */
#include "printing/ReportLayouts.h"

#include "printing/BuiltinTemplates.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/report/TemplateXml.h"

namespace velor::printing {

namespace fld = velor::data::fld::Rapor;
using velor::table::NoRecord;
using velor::table::RecordId;

RecordId FindReportLayout(const TDM& dm, const QString& kind, const QString& paperSize) {
    const auto& t = dm.T_Rapor;
    // Goes through all records, so a layout hidden by the table's current filter is still found.
    // With duplicates, the first one wins.
    for (const RecordId id : t.allRecords()) {
        if (t.text(id, fld::RAPOR) == kind && t.text(id, fld::SIZE) == paperSize)
            return id;
    }
    return NoRecord;
}

QString SavedColumns(const TDM& dm, const QString& kind, const QString& paperSize) {
    const RecordId id = FindReportLayout(dm, kind, paperSize);
    return id == NoRecord ? QString() : dm.T_Rapor.text(id, fld::XML);
}

QString SavedTemplate(const TDM& dm, const QString& kind, const QString& paperSize) {
    const RecordId id = FindReportLayout(dm, kind, paperSize);
    return id == NoRecord ? QString() : QString::fromUtf8(dm.T_Rapor.blob(id, fld::DATA));
}

bool SaveReportLayout(TDM& dm, const QString& kind, const QString& paperSize, const QString& text,
                      LayoutPart part) {
    auto& t = dm.T_Rapor;
    const RecordId existing = FindReportLayout(dm, kind, paperSize);
    const bool isNew = existing == NoRecord;
    // Only the part being saved is sent. The row's other part is not in the request.
    const QString key =
        part == LayoutPart::Columns ? QStringLiteral("xml=") : QStringLiteral("data=");
    const QString body =
        QStringLiteral("islem=velor.add_set_rapor&data=") +
        EncodeDataParam({QStringLiteral("id=%1").arg(isNew ? 0 : t.integer(existing, fld::ID)),
                         QStringLiteral("rapor=") + kind, QStringLiteral("size=") + paperSize,
                         key + text}) +
        QStringLiteral("&status=") + (isNew ? u'E' : u'D');
    QString reply;
    if (!dm.PostRequest(body, reply))
        return false;
    bool ok = false;
    // The reply must be the row's ID: "17\n" gives 17, while "OK" or "0" make the save fail and
    // leave T_Rapor untouched.
    const int id = reply.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        return false;

    if (isNew) {
        t.append();
    } else {
        // A row hidden by the filter has no row number, so the filter is dropped before
        // positioning. setRecNo takes the row number plus one.
        if (t.rowOf(existing) < 0)
            t.setFiltered(false);
        t.setRecNo(t.rowOf(existing) + 1);
        t.edit();
    }
    // The ID from the service is written for new and changed rows alike.
    t.field(fld::ID).setInteger(id);
    t.field(fld::RAPOR).setString(kind);
    t.field(fld::SIZE).setString(paperSize);
    if (part == LayoutPart::Columns)
        t.field(fld::XML).setString(text);
    else
        t.field(fld::DATA).setBlob(text.toUtf8());
    t.post();
    return true;
}

std::optional<velor::report::Report> ChooseTemplate(const TDM& dm, const QString& kind,
                                                    const QString& paperSize, QString* name) {
    const QString saved = SavedTemplate(dm, kind, paperSize);
    // A blank saved text, or one ReadTemplate cannot parse, falls through to the built-in
    // template, whose name then replaces the saved one.
    if (!saved.trimmed().isEmpty()) {
        if (auto report = velor::report::ReadTemplate(saved.toUtf8())) {
            *name = kind + QStringLiteral("_") + paperSize;
            return report;
        }
    }
    *name = BuiltinTemplateName(kind, paperSize);
    return LoadBuiltinTemplate(*name);
}

} // namespace velor::printing
