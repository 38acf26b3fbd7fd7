#pragma once

#include "ui/lists/AddMenu.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/MovementRows.h"
#include "ui/lists/MovementSave.h"
#include "ui/records/Sil.h"
#include "ui/reports/TotalRows.h"

#include "core/Amount.h"
#include "core/MovementSides.h"
#include "data/DataModule.h"
#include "platform/table/RecordTable.h"
#include "platform/widgets/GridColumn.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The cash boxes and the bank accounts are one set of screens. Everything in which the two
// differ is here, as data: tables, fields, texts, requests, kinds and search slots. The page,
// card editor, entry windows and searches read it and hold no "if bank" of their own.

namespace velor::cashbank {

// The detailed-search criteria of a page: the cash page uses slots 0-13, the bank page 0-15.
using SearchSlots = std::array<QString, 16>;

// Field numbers of a card table (T_KasaKart, T_BankaKart); -1 where the table has no such field.
struct CardFields {
    int id, durum, pbirim, kod, okod, name, hesapadi, iban, renk, gelir, gider, bakiye, note;
};

// One kind of movement of the page.
struct MovementKind {
    QChar letter;
    bool income;                // GELIR, else GIDER
    bool withAccount;           // booked against a current account (the second entry window)
    QString codeContext;        // quick texts of the special code
    QString descriptionContext; // quick texts of the description
};

// Where the page's detailed-search criteria sit.
struct SlotLayout {
    // Card slots: the text fields (KOD, OKOD, the name and, for banks, HESAPADI and IBAN) in
    // order, then status, currency and balance.
    int cardTexts;
    int status() const { return cardTexts; }
    int currency() const { return cardTexts + 1; }
    int balance() const { return cardTexts + 2; }
    int cardEnd() const { return cardTexts + 3; } // one past the last card slot
    // Movement slots follow the card slots.
    int period() const { return cardEnd(); }
    int firstDate() const { return cardEnd() + 1; }
    int lastDate() const { return cardEnd() + 2; }
    int carryOver() const { return cardEnd() + 3; }
    int kind() const { return cardEnd() + 4; }
    int code() const { return cardEnd() + 5; }
    int specialCode() const { return cardEnd() + 6; }
    int description() const { return cardEnd() + 7; }
    int movementEnd() const { return cardEnd() + 8; }
};

struct Side {
    bool bank = false;
    QString word;           // "Kasa", "Banka"
    QString frameName;      // object name of the page
    QString heading;        // "Kasa Hesapları"
    QString cardPrefix;     // "KK": KK_DBGrid, KK_Edit1 …
    QString movementPrefix; // "KH"
    QString nameField;      // "KASAADI", "BANKAADI"
    QString nameCaption;    // "Kasa Adı"
    QString cardGridHint;   // empty: none
    int cardMenuOffset = 192;
    int cardFieldMenuOffset = 291;
    QString noteKind;       // notes owner kind of a card: "KK", "BK"
    QString requestWord;    // "kasakart", "bankakart": velor.get_<w>_kod, velor.add_set_<w>
    QString replyWord;      // "kasa", "banka": <w>_gelir, <w>_gider in the movement reply
    QString printCards;     // print window kinds: "KasaKart", "BankaKart"
    QString printMovements; // "KasaHesap", "BankaHesap"
    velor::reports::TotalKind totalCards = velor::reports::TotalKind::KasaKart;
    velor::reports::TotalKind totalMovements = velor::reports::TotalKind::KasaHesap;
    DeleteKind deleteCard = DeleteKind::KasaKart;
    DeleteKind deleteMovement = DeleteKind::KasaHareket;

    velor::table::RecordTable TDM::*cards;
    velor::table::RecordTable TDM::*movements;
    int TDM::*loadedId;
    int TDM::*cardCount;
    velor::data::RunningBalances TDM::*balances;
    CardFields card;

    bool (TDM::*loadCards)();
    bool (TDM::*loadMovements)(int);
    bool (TDM::*loadMovementsBetween)(int, const QDate&, const QDate&);
    velor::data::AmountPair (TDM::*cardTotals)(int);
    velor::data::AmountPair (TDM::*totalsBefore)(int, const QDate&);
    velor::data::AmountPair (TDM::*computeForward)(velor::Amount, velor::Amount);
    velor::data::AmountPair (TDM::*computeBackward)(velor::Amount, velor::Amount);
    bool (TDM::*markCard)(int);
    bool (TDM::*markMovement)(int);
    velor::table::RecordId (TDM::*cardRecord)(int) const;

    // The movement kinds in the order of the kind lists ("Tümü" is item 0).
    QList<MovementKind> kinds;
    QStringList kindItems;        // captions of the kind box after "Tümü"
    QStringList searchKindItems;  // of the detailed search's kind list after ""
    QStringList cardBalanceItems; // "Filtre" of the detailed card search after ""
    // F9-F12 and the add menu: a kind letter or a pair chosen in the entry window.
    std::array<QString, 4> addKinds;
    QList<velor::lists::AddMenuItem> addMenu;
    SlotLayout slots;

    // ---- helpers over the description ----
    velor::table::RecordTable& cardTable() const { return DM->*cards; }
    velor::table::RecordTable& movementTable() const { return DM->*movements; }
    int openCardId() const { return DM->*loadedId; }
    velor::table::RecordId openCard() const { return (DM->*cardRecord)(DM->*loadedId); }
    const MovementKind* kind(QChar letter) const;
    // Which entry window opens a kind or pair: 1 general, 2 against an account, 0 none.
    int windowOf(const QString& kind) const;
    // The card's text fields in slot order (KOD, OKOD, name, …).
    QList<int> cardTextFields() const;
    QStringList cardTextNames() const;
    velor::lists::ListDescription cardList() const;
    velor::lists::ListDescription movementList() const;
    // "Kasa Kart listesi" messages of the page.
    QString listFailure(const QString& what) const;
    QString listFailureTitle(const QString& what) const;
};

const Side& CashSide();
const Side& BankSide();

// The movement table's fields as the shared row mechanics read them.
extern const velor::lists::MovementFields MovementRowFields;
extern const velor::lists::MovementTableFields MovementStoreFields;

} // namespace velor::cashbank
