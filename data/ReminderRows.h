#pragma once

#include "core/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class TDM;

namespace velor::data {

// Reminders the service has just saved, as the entry windows write them into T_Hatirlatma.
struct NewReminders {
    QStringList ids; // the service's numbers, in due-date order
    int count = 0;   // instalments asked for; below 2 a single reminder
    int cid = 0;
    QDate date;
    QTime time;
    QDate due; // of the first instalment
    QString tur;
    QString aciklama;
    QString unvan;
    QString gsm;
    QString pbirim;
    velor::Amount total;
    int caridid = 0;
};

// Appends one row per reminder (only as many as the service numbered) and raises the loaded
// reminder count; each row passes the table's before-post step into X_Hatirlatma. An
// instalment k falls due k - 1 calendar months after the first (a day past a shorter month's
// end becoming its last day) and carries the total divided by the count, rounded to three
// decimals half to even; the service keeps whole kuruş, so these are shown only until the next
// load. The table's current row stays current.
void AppendReminders(TDM& dm, const NewReminders& reminders);

// The local share of one instalment: total ÷ count to three decimals, half to even.
velor::Amount LocalInstalment(velor::Amount total, int count);

} // namespace velor::data
