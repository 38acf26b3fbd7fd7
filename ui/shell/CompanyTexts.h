#pragma once

#include <QDate>
#include <QString>

// Texts the main window builds from company and reminder data.

namespace velor::shell {

// An entry of the sign-in company list: "2024  -  TL  -  DEMO TİCARET".
QString CompanyListText(int period, const QString& currency, const QString& title);

// An entry of the company menu: the period and the title ("Devir - " before a carried-over
// one), the title cut to its first 30 characters and "..." once it is longer than 29.
QString CompanyMenuText(int period, const QString& title, bool carriedOver);

// The refusal every add, change and delete shows for a carried-over company.
QString CarriedOverMessage(int period, const QString& title);
inline const QString CarriedOverTitle = QStringLiteral("Devredilen Firma");

// Days ahead that the notification horizon setting ("Hatirlatma") covers.
int NotificationDays(int setting);
// The reminders that are open and due by `lastDay`.
QString DueRemindersFilter(const QDate& lastDay);

} // namespace velor::shell
