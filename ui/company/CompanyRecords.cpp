/*
 * Reads and writes rows of the company table it is given, treating a non-zero DEVIR as the ID of
 * the period a row was carried over into, so rows form a chain from a main company to its latest
 * open period. The counting and lookup functions only scan allRecords and read by record id.
 * ReopenPredecessor and RecordCarryOver move the table's cursor with locate before they edit and
 * post, so callers that rely on the current record must locate it again afterwards.
 */
#include "ui/company/CompanyRecords.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Msg.h"

#include <QComboBox>
#include <QLineEdit>

namespace velor::company {

namespace F = velor::data::fld::Firma;
using velor::table::RecordId;
using velor::table::RecordTable;

int OpenActiveCount(const RecordTable& companies) {
    int count = 0;
    for (const RecordId id : companies.allRecords()) {
        // Only rows with DURUM 1 and DEVIR 0 count: rows (1,0), (1,5) and (0,0) give 1.
        if (companies.integer(id, F::DURUM) == 1 && companies.integer(id, F::DEVIR) == 0)
            ++count;
    }
    return count;
}

RecordId PredecessorOf(const RecordTable& companies, int companyId) {
    for (const RecordId id : companies.allRecords()) {
        // The first match in allRecords order is returned.
        if (companies.integer(id, F::DEVIR) == companyId)
            return id;
    }
    return velor::table::NoRecord;
}

int ReopenPredecessor(RecordTable& companies, int deletedId) {
    const RecordId predecessor = PredecessorOf(companies, deletedId);
    if (predecessor == velor::table::NoRecord)
        return 0;
    const int predecessorId = companies.integer(predecessor, F::ID);
    // Moves the cursor to the predecessor so that the edit and post below change that row.
    companies.locate(QStringLiteral("ID"), QVariant(predecessorId));
    companies.edit();
    companies.field(F::DEVIR).setInteger(0);
    companies.post();
    return predecessorId;
}

CompanyTexts TextsOf(const RecordTable& companies, RecordId id) {
    CompanyTexts texts;
    for (int i = 0; i < int(texts.size()); ++i)
        texts[std::size_t(i)] = companies.text(id, F::DOVIZ + i);
    return texts;
}

void RecordCarryOver(RecordTable& companies, int sourceId, const CompanyTexts& texts, int newId,
                     int period) {
    companies.append();
    companies.field(F::ID).setInteger(newId);
    companies.field(F::DURUM).setInteger(1);
    companies.field(F::DONEM).setInteger(period);
    for (int i = 0; i < int(texts.size()); ++i)
        companies.field(F::DOVIZ + i).setString(texts[std::size_t(i)]);
    companies.field(F::DEVIR).setInteger(0);
    companies.post();
    // The new row is posted either way; the source row is marked only when locate finds it.
    if (companies.locate(QStringLiteral("ID"), QVariant(sourceId))) {
        companies.edit();
        companies.field(F::DEVIR).setInteger(newId);
        companies.post();
    }
}

void SelectCurrency(QComboBox* box, const QString& code) {
    for (int i = 0; i < box->count(); ++i) {
        // Matches by prefix, so code "TL" selects the first item that starts with "TL". An empty
        // code never matches.
        if (!code.isEmpty() && box->itemText(i).startsWith(code)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // With no match, nothing is selected and the code is put in as edit text, which shows only in
    // an editable box.
    box->setCurrentIndex(-1);
    box->setEditText(code);
}

} // namespace velor::company
