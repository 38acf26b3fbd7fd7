/*
 * Shows a just-saved movement on every screen. The reply's totals go first onto the account, cash
 * and bank cards. Then each of the three loaded movement lists is updated: the list the entry
 * window wrote itself is taken as already holding the movement, and place() stores, updates or
 * removes it in the others. Last, the pages whose list or card header changed are refreshed. The
 * totals step must come first because its results decide which headers are refreshed.
 */
#include "ui/accounts/MovementFollow.h"

#include "data/CardTotals.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "ui/lists/ListPage.h"
#include "ui/shell/Main.h"

#include <array>

namespace velor::accounts {

using velor::lists::MovementPage;
using velor::lists::MovementTableFields;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;

namespace {

namespace C = velor::data::fld::Cari;
namespace M = velor::data::fld::KasaBanka;

// Column map for the account movement list.
const MovementTableFields CariFields{C::ID,   C::CID,  C::KID,    C::BID,      C::TARIH,  C::SAAT,
                                     C::KOD,  C::OKOD, C::TUR,    C::ACIKLAMA, C::MIKTAR, C::BFIYAT,
                                     C::RENK, C::BORC, C::ALACAK, C::NOTE};
// Column map shared by the cash and bank lists. The two -1 entries stand where the account map has
// C::MIKTAR and C::BFIYAT, since these tables name no such fields.
const MovementTableFields CashFields{M::ID,   M::CID,   M::KID,   M::BID,      M::TARIH, M::SAAT,
                                     M::KOD,  M::OKOD,  M::TUR,   M::ACIKLAMA, -1,       -1,
                                     M::RENK, M::GIDER, M::GELIR, M::NOTE};

// Result of place(): the list was left alone, the movement was written into it (inserted or
// overwritten), or its row was deleted.
enum class Placed { None, Stored, Removed };

// Writes the movement into a list that shows its card, or takes it out of one that no longer
// does; the list keeps its filter and cursor.
Placed place(RecordTable& t, const MovementTableFields& f, const SavedMovementView& s,
             bool belongs) {
    // Linear scan for the row whose id field equals s.did; the first match is used.
    RecordId found = NoRecord;
    for (const RecordId rec : t.allRecords()) {
        if (t.integer(rec, f.id) == s.did) {
            found = rec;
            break;
        }
    }
    // The movement neither belongs here nor is present, so the list and its cursor stay untouched.
    if (!belongs && found == NoRecord)
        return Placed::None;
    // The state is saved and the filter dropped so a row hidden by the filter can still be reached
    // and positioned. restoreState then gives back the user's filter and cursor.
    const velor::table::TableState state = t.saveState();
    t.disableControls();
    t.setFiltered(false);
    Placed placed = Placed::Stored;
    if (found != NoRecord) {
        // The position is rowOf plus one, so row 0 is record number 1.
        t.setRecNo(t.rowOf(found) + 1);
        if (belongs) {
            // Overwrites the existing row in place (false = not a new row).
            velor::lists::StoreMovement(t, f, s.movement, s.did, false, s.noted);
        } else {
            t.deleteRecord();
            placed = Placed::Removed;
        }
    } else {
        // The movement is not in this list yet, so it is added as a new row.
        velor::lists::StoreMovement(t, f, s.movement, s.did, true, s.noted);
    }
    t.restoreState(state);
    t.enableControls();
    return placed;
}

// One movement list, the page showing it and whether the card it shows took new totals.
struct ListOnScreen {
    // The loaded movement table this entry stands for.
    RecordTable* table;
    // Page showing that table, or null when the screen is not a MovementPage.
    MovementPage* page;
    Placed placed;
    // Set only for the account list when the reply changed the totals of the account that list
    // shows.
    bool headerChanged;
};

// Null when there is no main window, or when screen n is not a MovementPage.
MovementPage* screen(int n) {
    return frm_Main ? dynamic_cast<MovementPage*>(frm_Main->Screen(n)) : nullptr;
}

} // namespace

void ShowSavedMovement(QWidget* window, const SavedMovementView& s) {
    const velor::lists::MovementPayload& m = s.movement;
    // A movement with no account (cid 0) changes no account totals.
    const bool accountChanged = m.cid > 0 && velor::lists::ApplyAccountTotals(s.reply, m.cid);
    const velor::data::CashCardsChanged cards =
        velor::data::ApplyCashCardTotals(*DM, s.reply, m.kid, m.bid);

    // The order must match shownCard and namedCard below: index 0 is the account, 1 the cash box,
    // 2 the bank.
    std::array<ListOnScreen, 3> lists{{
        {&DM->T_Cari, screen(1), Placed::None, accountChanged && m.cid == DM->LoadedCariID},
        {&DM->T_Kasa, screen(2), Placed::None, cards.cash},
        {&DM->T_Banka, screen(3), Placed::None, cards.bank},
    }};
    const std::array<int, 3> shownCard{DM->LoadedCariID, DM->LoadedKasaID, DM->LoadedBankaID};
    const std::array<int, 3> namedCard{m.cid, m.kid, m.bid};
    MovementPage* opener = velor::lists::PageOf(window);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        ListOnScreen& l = lists[i];
        // The entry window already wrote this list, so it counts as Stored, and its page is the
        // opener so that page selects the movement.
        if (l.table == s.written) {
            l.placed = Placed::Stored;
            l.page = opener;
        } else {
            // Example: m.kid = 7 and LoadedKasaID = 7 means it belongs. A card of 0, or a
            // different loaded card, means it does not, so a movement moved to another card leaves
            // this list.
            const bool belongs = namedCard[i] > 0 && namedCard[i] == shownCard[i];
            l.placed = place(*l.table, i == 0 ? CariFields : CashFields, s, belongs);
            // The account movement count grows only for new movements and shrinks on removal,
            // never below 0.
            if (l.placed == Placed::Stored && s.isNew && i == 0)
                ++DM->CariMovementCount;
            if (l.placed == Placed::Removed && i == 0)
                DM->CariMovementCount = std::max(0, DM->CariMovementCount - 1);
            if (l.page == opener && s.written)
                l.page = nullptr; // the opener shows the written list
        }
    }
    for (const ListOnScreen& l : lists) {
        if (!l.page)
            continue;
        if (l.placed != Placed::None) {
            // s.did is passed only for a new stored movement, so the page selects it; 0 otherwise.
            l.page->RefreshMovements(l.placed == Placed::Stored && s.isNew ? s.did : 0);
            l.page->HideChart();
        }
        // The header is refreshed only on the opener or on a page whose movements are on view.
        if (l.headerChanged && (l.page == opener || l.page->MovementsShown()))
            l.page->RefreshAccountHeader();
    }
}

} // namespace velor::accounts
