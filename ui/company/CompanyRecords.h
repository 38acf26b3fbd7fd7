#pragma once

#include "platform/table/RecordTable.h"

#include <QString>

#include <array>

class QComboBox;
class QLineEdit;
class QWidget;

// What the company windows do to the rows of T_Firma and the carry-over chain they form
// (DEVIR names a period's successor).

namespace velor::company {

// Records that are active and not carried over: the companies a user can work in.
int OpenActiveCount(const velor::table::RecordTable& companies);

// The record whose DEVIR names `companyId`, NoRecord for a main company account. The cursor
// stays where it is.
velor::table::RecordId PredecessorOf(const velor::table::RecordTable& companies, int companyId);

// After the period `deletedId` has gone: its predecessor is the open period again (DEVIR 0).
// Returns the predecessor's number, 0 when there is none.
int ReopenPredecessor(velor::table::RecordTable& companies, int deletedId);

// DOVIZ … WEB of a record: what a carried-over period inherits.
using CompanyTexts = std::array<QString, 13>;
CompanyTexts TextsOf(const velor::table::RecordTable& companies, velor::table::RecordId id);

// Records a carry-over the service has made: a new active record `newId` of `period` with the
// texts of `sourceId`, which now names it as its successor.
void RecordCarryOver(velor::table::RecordTable& companies, int sourceId, const CompanyTexts& texts,
                     int newId, int period);

// Selects the currency list item of `code` in the box, or shows the code as typed.
void SelectCurrency(QComboBox* box, const QString& code);

} // namespace velor::company
