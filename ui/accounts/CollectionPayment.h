#pragma once

#include <QString>

class QWidget;

// Collections and payments of a current account, by cash, credit card or transfer, booked on a
// cash box or bank account of the account's currency.

// Where the window was opened and so which account, currency and reminder it works on:
// - Cari: the account whose movements the account page shows (LoadedCariID), no reminder;
// - HTCari: the current row of X_Hatirlatma (the reminders of one account), settled by it;
// - Hatirlatma: the current row of T_Hatirlatma (the reminder list), settled by it.
enum class CollectionSource { Cari, HTCari, Hatirlatma };

// A new collection ("TUV") or payment ("OPR"): the user chooses cash, card or transfer first.
// `owner` is the window or page it is opened from; an account page behind it (PageOf) shows
// the new movement selected. True when a movement was saved; a reminder source's reminder is
// then settled (TODID) in T_Hatirlatma and X_Hatirlatma, and the account page, the cash and
// bank screens, the account's reminder mark and the notification count follow.
bool OpenCollectionPayment(QWidget* owner, const QString& kindSet, CollectionSource source);

// Change ("D") or copy ("C") of the current T_Cari row (kinds T, U, V, O, P, R).
bool OpenCollectionPaymentRow(QWidget* owner, const QString& mode);
