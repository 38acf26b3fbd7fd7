#pragma once

#include "core/Amount.h"
#include "printing/PrintData.h"
#include "printing/Receipt.h"

#include <QList>
#include <QString>

class TDM;

namespace velor::report {
class ReportEngine;
}

// What the print window hands the report engine: the record tables of every kind, the
// computed sets, the company's record and logo, and the note of what is printed.

namespace velor::printing {

// The company printed for: the main window's choice, else T_Firma's current row (a window
// under test has no main window), as for the loaders.
int ChosenCompanyId(const TDM& dm);

// Loads the saved templates of the signed-in company and, when missing, its logo; false
// when the templates could not be loaded.
bool LoadSavedTemplates(TDM& dm, int companyId);

// Everything a printout reads besides its template.
struct FeedInput {
    QString kind;
    int companyId = 0;
    QList<TotalsRow> totals;
    QString note;
    BankItem bank;
    // The receipt with its card's balance and currency; none for lists and statements.
    const ReceiptInput* receipt = nullptr;
    velor::Amount cardBalance;
    QString cardCurrency;
};

// Replaces the engine's data sets with those of `in`.
void RegisterDataSets(velor::report::ReportEngine& engine, TDM& dm, const FeedInput& in);

// Puts the company logo in the template's `FLogo` picture, when it has one.
void PutLogo(velor::report::ReportEngine& engine, const TDM& dm, int companyId);

// The note "Not Ekle" adds: the statement card's note when the card has one, the receipt's
// movement note when marked, or the pending text of a new movement. Empty when there is none
// or the service did not answer.
QString FetchNote(TDM& dm, const QString& printKind, const ReceiptInput* receipt);

} // namespace velor::printing
