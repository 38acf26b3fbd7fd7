#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/Engine.h"
#include "printing/VLRPrintCol.h"

#include <QImage>
#include <QString>

#include <memory>

// Demo-like data for the built-in templates: a company, its cards, movements, reminders and
// report rows, as the print window would hand them to the report engine.
namespace velor::printing::test {

struct SampleOptions {
    QString notes;                        // UserDetay."NOTES"
    bool bank = false;                    // bank details chosen
    bool logo = true;                     // the company has a logo
    bool eposta = true;                   // the company has e-mail and web addresses
    int currencies = 3;                   // currencies in list totals (Toplam rows)
    QString dep = QStringLiteral("CARI"); // receipt card kind
    double quantity = 0;                  // receipt MIKTAR
    QString cashBox;                      // receipt KASA
    QString bankText;                     // receipt BANKA
    bool longTexts = false;               // names, titles and addresses long enough to wrap
};

// The text made long enough to wrap in any field of a template when `o.longTexts` is set.
QString Long(const SampleOptions& o, const QString& text);

QImage SampleLogo();
std::shared_ptr<velor::report::MapDataSet> SampleFirma(const SampleOptions& o);

// The print kind of a template ("CARIHESAP_80MM" -> "CariHesap").
QString KindOf(const QString& templateName);
// The grid columns the list or statement of a kind prints (visible ones of the grids).
TKolonArray GridColumns(const QString& kind);

// Loads the built-in template, registers every data set it reads and lays out its columns
// when it is an A4 list or statement.
std::unique_ptr<velor::report::ReportEngine> SampleEngine(const QString& templateName,
                                                          const SampleOptions& o = {});

} // namespace velor::printing::test
