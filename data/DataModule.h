#pragma once

#include "core/Session.h"
#include "data/Lookups.h"
#include "data/ReplyReader.h"
#include "data/Tables.h"
#include "platform/table/RecordTable.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QStringView>

// The data module: the service session and its one request call (inherited from Session, so
// windows write DM->PostRequest, DM->SessionID, DM->SignIn), and the in-memory record tables
// that every screen shows. One instance lives for the whole program, created by the start-up
// code after the main window; DM points at it.
class TDM final : public QObject, public velor::core::Session {
    Q_OBJECT

public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // ---- record tables (data/Tables.cpp; field numbers in data/Tables.h) ----
    velor::table::RecordTable T_Firma{QStringLiteral("T_Firma")};
    velor::table::RecordTable T_Kategori{QStringLiteral("T_Kategori")};
    velor::table::RecordTable T_CariKart{QStringLiteral("T_CariKart")};
    velor::table::RecordTable X_CariKart{QStringLiteral("X_CariKart")};
    velor::table::RecordTable T_KasaKart{QStringLiteral("T_KasaKart")};
    velor::table::RecordTable X_KasaKart{QStringLiteral("X_KasaKart")};
    velor::table::RecordTable T_BankaKart{QStringLiteral("T_BankaKart")};
    velor::table::RecordTable X_BankaKart{QStringLiteral("X_BankaKart")};
    velor::table::RecordTable T_Cari{QStringLiteral("T_Cari")};
    velor::table::RecordTable T_Kasa{QStringLiteral("T_Kasa")};
    velor::table::RecordTable T_Banka{QStringLiteral("T_Banka")};
    velor::table::RecordTable T_Hatirlatma{QStringLiteral("T_Hatirlatma")};
    velor::table::RecordTable X_Hatirlatma{QStringLiteral("X_Hatirlatma")};
    velor::table::RecordTable T_RaporCari{QStringLiteral("T_RaporCari")};
    velor::table::RecordTable T_FormData{QStringLiteral("T_FormData")};
    velor::table::RecordTable T_Grafik{QStringLiteral("T_Grafik")};
    velor::table::RecordTable T_Notlar{QStringLiteral("T_Notlar")};
    velor::table::RecordTable T_Rapor{QStringLiteral("T_Rapor")};

    // The account, cash box and bank account whose movements are loaded.
    int LoadedCariID = 0;
    int LoadedKasaID = 0;
    int LoadedBankaID = 0;
    // Row counts left by the loaders.
    int CariCardCount = 0;
    int CariMovementCount = 0;
    int KasaCardCount = 0;
    int BankaCardCount = 0;
    int ReminderCount = 0;
    // Set by the account screen: whether its movements panel shows, and whether that panel's
    // grid shows the "Miktar" column. T_Cari's XACIKLAMA spells out quantity and unit price
    // only while the panel shows without that column.
    bool CariMovementsShown = false;
    bool CariMiktarColumnShown = false;

    // ---- loaders (data/Loaders.cpp) ----
    // Each returns true when the request succeeded and the table was rebuilt, false (table
    // untouched) when it failed. A streamed list (cards, movements, report) whose transfer
    // breaks off part way also returns false, its table then empty (and no card counted as
    // loaded): part of a list must not pass for the list. A malformed number in a strictly read
    // field throws ConversionError once the table is usable again (ordered, on its first row,
    // controls enabled), keeping the rows read before it.
    bool LoadCompanies();
    bool LoadCompanyLogo(int companyId);
    // The notes index of the company on T_Firma's current row.
    bool LoadNotes();
    bool LoadReminders();
    bool LoadCategories();
    // order: the index order of T_CariKart (the general setting "Sirala").
    bool LoadCariCards(const QString& order);
    bool LoadKasaCards();
    bool LoadBankaCards();
    bool LoadQuickTexts();
    bool LoadReportTemplates();
    bool LoadCariMovements(int cardId);
    bool LoadKasaMovements(int cardId);
    // From the start of firstDay to the end (23:59:59) of lastDay.
    bool LoadKasaMovementsBetween(int cardId, const QDate& firstDay, const QDate& lastDay);
    bool LoadBankaMovements(int cardId);
    bool LoadBankaMovementsBetween(int cardId, const QDate& firstDay, const QDate& lastDay);
    bool LoadReport(const QStringList& queryItems);

    // The reading halves of the loaders, for a reply already in hand.
    void FillCompanies(QStringView reply);
    void FillNotes(QStringView reply);
    void FillReminders(QStringView reply);
    void FillCategories(QStringView reply);
    void FillCariCards(QStringView reply, const QString& order);
    void FillKasaCards(QStringView reply);
    void FillBankaCards(QStringView reply);
    void FillQuickTexts(QStringView reply);
    void FillReportTemplates(QStringView reply);
    void FillCariMovements(QStringView reply);
    void FillKasaMovements(QStringView reply);
    void FillBankaMovements(QStringView reply);
    void FillReport(QStringView reply);
    // The same for rows read while the reply arrives.
    void FillCariCards(velor::data::RowSource& rows, const QString& order);
    void FillCariMovements(velor::data::RowSource& rows);
    void FillReport(velor::data::RowSource& rows);

    // ---- totals: (income, expense); zeros when the request or its reply fails ----
    velor::data::AmountPair KasaCardTotals(int cardId);
    // Of the movements before the start of firstDay.
    velor::data::AmountPair KasaTotalsBefore(int cardId, const QDate& firstDay);
    velor::data::AmountPair BankaCardTotals(int cardId);
    velor::data::AmountPair BankaTotalsBefore(int cardId, const QDate& firstDay);

    // ---- colour marks of the current row: true when the row changed ----
    bool SetCariCardColour(int colour);
    bool SetKasaCardColour(int colour);
    bool SetBankaCardColour(int colour);
    bool SetCariMovementColour(int colour);
    bool SetKasaMovementColour(int colour);
    bool SetBankaMovementColour(int colour);
    // fromAccountWindow: the reminder is X_Hatirlatma's current row (the account's reminders).
    bool SetReminderColour(int colour, bool fromAccountWindow = false);

    // ---- running balances and look-ups (data/Calculated.cpp) ----
    // Over every loaded movement in date order, whatever the filter; the totals at the end.
    velor::data::AmountPair ComputeCariBalances();
    velor::data::AmountPair ComputeKasaBalances(velor::Amount openingIncome,
                                                velor::Amount openingExpense);
    // From the closing totals back; returns the totals before the first movement.
    velor::data::AmountPair ComputeKasaBalancesBackward(velor::Amount closingIncome,
                                                        velor::Amount closingExpense);
    velor::data::AmountPair ComputeBankaBalances(velor::Amount openingIncome,
                                                 velor::Amount openingExpense);
    velor::data::AmountPair ComputeBankaBalancesBackward(velor::Amount closingIncome,
                                                         velor::Amount closingExpense);
    velor::Amount CariBalanceOf(int movementId) const;
    velor::Amount KasaBalanceOf(int movementId) const;
    velor::Amount BankaBalanceOf(int movementId) const;
    velor::data::RunningBalances CariBalances;
    velor::data::RunningBalances KasaBalances;
    velor::data::RunningBalances BankaBalances;
    // The card's record in T_CariKart, T_KasaKart or T_BankaKart by a hash of the ids, whatever
    // the filter shows; NoRecord when absent.
    velor::table::RecordId CariCardRecord(int cardId) const { return m_cariCardIndex.find(cardId); }
    velor::table::RecordId KasaCardRecord(int cardId) const { return m_kasaCardIndex.find(cardId); }
    velor::table::RecordId BankaCardRecord(int cardId) const {
        return m_bankaCardIndex.find(cardId);
    }

    // Names from the picker copies (their filters ignored); empty when absent.
    QString CariTitleOf(int cardId) const;
    QString KasaNameOf(int cardId) const;
    QString BankaNameOf(int cardId) const;

private:
    void setupTables();
    void defineTables();
    void attachCalculations();
    void attachDisplayTexts();
    void attachPickerCopies();
    QString cashOrBankText(int kid, int bid, const QString& description) const;
    void copyCardDataIntoReminders();
    void fillCashMovements(velor::table::RecordTable& table, velor::data::RowSource& rows,
                           bool cash);
    velor::data::AmountPair totalsRequest(const QString& body);

    // Look-ups by ID, declared after the tables they index. A card table and its picker copy
    // share their records' ids (Tables.cpp), so one index serves both.
    velor::data::IdIndex m_categoryIndex{T_Kategori, velor::data::fld::Kategori::ID};
    velor::data::IdIndex m_cariCardIndex{T_CariKart, velor::data::fld::CariKart::ID};
    velor::data::IdIndex m_kasaCardIndex{T_KasaKart, velor::data::fld::KasaKart::ID};
    velor::data::IdIndex m_bankaCardIndex{T_BankaKart, velor::data::fld::BankaKart::ID};
    velor::data::IdIndex m_reminderIndex{X_Hatirlatma, velor::data::fld::XHatirlatma::ID};
    // ---- end of the record tables ----
};

// The program's data module; null before it is created and after it is destroyed.
extern TDM* DM;
