#pragma once

#include <QString>
#include <QStringList>

// The behaviour of the built-in templates, run by the report engine while it prepares them:
// company contact lines, the counted separator lines under list totals, the boxes of the
// statements chosen by bank details and notes, and the receipt's card block by `DEP`.

namespace velor::printing {

// Behaviour names as templates refer to them (attribute `script` of <Report>).
inline constexpr char ListScript[] = "velor.list";
inline constexpr char StatementScript[] = "velor.statement";
inline constexpr char RollStatementScript[] = "velor.rollstatement";
inline constexpr char ReceiptScript[] = "velor.receipt";

// Registers the four behaviours with the report engine; safe to call more than once.
void RegisterTemplateScripts();

struct CompanyContact {
    QString tel, gsm, eposta, web, il, ilce, adres; // trimmed `Firma` fields
};

struct ContactLines {
    QString line1; // telephone and mobile
    QString line2; // e-mail and web
    QString line3; // address, district and province
    // What the A4 and A5 headers show: the telephone line moves down when line 2 is empty.
    QString memoFLine1, memoFLine2, memoFLine3;
    QString bottom; // `MemoBottom`: labelled lines, empty ones left out
    QString roll;   // `Memo69` of the 80 mm templates
};

ContactLines CompanyContactLines(const CompanyContact& c);

// Whether the separator under a totals block shows: `printed` blocks so far including this
// one, `blockCount` = `UserDetay."TCOUNT"`.
bool TotalsSeparatorVisible(int printed, int blockCount);

enum class StatementBox { None, Bank, Notes };
// The footer box of an A4 statement: bank details when a bank name is set, else the notes.
StatementBox ChooseStatementBox(const QString& bankName, const QString& notes);

// The three label/value rows of a receipt's card block for `DataDetay."DEP"`; `values` are
// the texts of the card named in the table (see ReceiptCardFields).
struct CardRow {
    QString label;
    QString value;
};
QList<CardRow> ReceiptCardRows(const QString& dep, const QStringList& values, bool rollPaper);
// The data set and fields a receipt's card block reads for a `DEP`.
QPair<QString, QStringList> ReceiptCardFields(const QString& dep);

} // namespace velor::printing
