/*
 * Builds display texts from company and reminder data, and maps the reminder setting index to a
 * number of days.
 */
#include "ui/shell/CompanyTexts.h"

namespace velor::shell {

QString CompanyListText(int period, const QString& currency, const QString& title) {
    return QString::number(period) + QStringLiteral("  -  ") + currency + QStringLiteral("  -  ") +
           title;
}

QString CompanyMenuText(int period, const QString& title, bool carriedOver) {
    const QString text = carriedOver ? QStringLiteral("Devir - ") + title : title;
    const QString prefix = QString::number(period) + QStringLiteral(" - ");
    // The length counts the "Devir - " prefix. A 35-character text keeps its first 30 characters
    // and gains "...".
    if (text.length() > 29)
        return prefix + text.left(30) + QStringLiteral("...");
    return prefix + text;
}

QString CarriedOverMessage(int period, const QString& title) {
    return QString::number(period) + QStringLiteral(" - ") + title + QStringLiteral("\r\r") +
           QStringLiteral("Seçili firma daha önce devredilmiştir. Yılsonu devri yapılan firma "
                          "hesapları üzerinde ekleme, değiştirme veya silme işlemleri "
                          "yapılamaz.");
}

int NotificationDays(int setting) {
    // The setting is the index in the "Hatırlatmalar" list. Indices 2 to 9 give 1, 2, 3, 4, 5, 10,
    // 15 and 20 days; 0, 1 and anything else give 0.
    switch (setting) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 10;
    case 8:
        return 15;
    case 9:
        return 20;
    default:
        return 0;
    }
}

QString DueRemindersFilter(const QDate& lastDay) {
    return QStringLiteral("(ID>0) and (DURUM=1) and (TODID=0) and (VADE<='") +
           lastDay.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("') ");
}

} // namespace velor::shell
