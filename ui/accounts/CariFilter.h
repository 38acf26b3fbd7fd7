#pragma once

#include "core/Clock.h"
#include "platform/table/FilterScan.h"
#include "platform/table/RecordTable.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// The filter texts of the account screen, built from its search state. Kept apart from the
// window so that the cash-box and bank twins and the tests use the same conditions.

namespace velor::accounts {

// The frame's search criteria: 0-16 detailed card search, 17-24 detailed movement search,
// 25 and 26 the placeholders of the two quick-search edits. An empty slot is not set.
using SearchSlots = std::array<QString, 27>;

enum Slot : int {
    SlotKod = 0,
    SlotOKod = 1,
    SlotUnvan = 2,
    SlotYetkili = 3,
    SlotGsm = 4,
    SlotTel = 5,
    SlotFaks = 6,
    SlotIl = 7,
    SlotIlce = 8,
    SlotVDaire = 9,
    SlotVNo = 10,
    SlotKategori = 11,
    SlotPBirim = 12,
    SlotDurum = 13,
    SlotTutar = 14,
    SlotKarsilastir = 15,
    SlotTaraf = 16,
    SlotDonem = 17,
    SlotIlkTarih = 18,
    SlotSonTarih = 19,
    SlotDevir = 20,
    SlotTur = 21,
    SlotIslemNo = 22,
    SlotHareketOKod = 23,
    SlotAciklama = 24,
    SlotCardPlaceholder = 25,
    SlotMovementPlaceholder = 26,
};

// The search text as matched: trimmed, Turkish upper (mode 1) or lower case, apostrophes as
// double quotes.
QString SearchForm(const QString& text, int mode);

// "FIELD like '*T*'" (contains) or "FIELD like 'T*'" (starts with).
QString TextCondition(const QString& field, const QString& form, bool startsWith);
// Every blank-separated word somewhere in the field (contains), or starts with the text.
QString WordsCondition(const QString& field, const QString& form, bool startsWith);
// "(upper or lower)" of a search text typed as is.
QString BothCasesCondition(const QString& field, const QString& typed, bool startsWith);

// The period presets of the movement lists, index 1-14 ("Tümü" is 0).
QString PeriodPresetKey(int index);
// The condition of a movement type index 1-12 of the type list; empty for 0 or out of range.
QString MovementTypeCondition(int index);

struct CardQuickSearch {
    QString text;
    QString placeholder;
    int field = 2;      // 0 Kod ... 7 İlçe
    int categoryId = 0; // 0: "Tümü"
    int balance = 0;    // 0 "Tümü", 1 debtors, 2 creditors, 3 both
    bool hidePassive = false;
    bool startsWith = false;
};

QString QuickCardFilter(const CardQuickSearch& search);
// True when every card the `now` search finds, the `before` search finds too: the same field,
// boxes and mode, and a text that only grew at its end.
bool NarrowsCardSearch(const CardQuickSearch& before, const CardQuickSearch& now);
QString DetailedCardFilter(const SearchSlots& slots, bool startsWith);

// Applies the quick searches of one run of typing to the card table, reusing what the run has
// done: a search that only adds text tests just the cards the one before kept, and a search
// back to a text of the run (a deleted letter) shows that search's cards again without testing
// any. A change of the cards, their values or their order ends what can be reused.
//
// A search that tests more cards than one slice goes on a slice at a time between events, so
// that keys typed meanwhile are read; a newer search stops it (going on from the cards it has
// left when it only narrows it), so only the latest search is ever applied. The table keeps
// showing the last applied result until then. A change of the cards during a scan starts the
// search again over every card.
class CardSearchRun final {
public:
    struct Counts {
        int scans = 0;     // scans started, including those started again after a change
        int slices = 0;    // slices tested
        int abandoned = 0; // scans stopped before their result was applied
        int applied = 0;   // results put on the table
    };

    CardSearchRun();
    ~CardSearchRun();
    CardSearchRun(const CardSearchRun&) = delete;
    CardSearchRun& operator=(const CardSearchRun&) = delete;

    void apply(velor::table::RecordTable& cards, const CardQuickSearch& search);
    // Another filter (a detailed search) was set: nothing of the run shows any more.
    void end();
    // Completes a running scan at once (the typed text's cards are needed now).
    void finish();
    bool scanning() const { return m_running != nullptr; }
    // Called each time a search's cards are put on the table.
    void setApplied(std::function<void()> applied) { m_applied = std::move(applied); }
    // Cards tested per slice; a search over fewer is applied before apply() returns.
    void setSliceRows(std::size_t rows) { m_sliceRows = rows; }
    const Counts& counts() const { return m_counts; }

    static constexpr std::size_t DefaultSliceRows = 32768;

private:
    struct Step {
        CardQuickSearch search;
        velor::table::FilterResult result;
    };
    struct Running {
        CardQuickSearch search;
        std::unique_ptr<velor::table::FilterScan> scan;
    };
    void runSlice();
    void stop();
    std::unique_ptr<velor::table::FilterScan> narrowingScan(velor::table::RecordTable& cards,
                                                            const CardQuickSearch& search,
                                                            const QString& condition);

    std::vector<Step> m_steps; // each narrows the one before it
    std::unique_ptr<Running> m_running;
    QPointer<velor::table::RecordTable> m_table;
    QTimer m_timer;
    std::size_t m_sliceRows = DefaultSliceRows;
    std::function<void()> m_applied;
    Counts m_counts;
};

struct MovementQuickSearch {
    QString text;
    QString placeholder;
    int field = 2;  // 0 Kod, 1 Özel Kod, 2 Açıklama
    int type = 0;   // index of the type list
    int period = 0; // index of the period list
    bool startsWith = false;
    QDate today = velor::core::Today();
};

struct MovementFilter {
    QString condition;
    bool carryOver = false; // a carry-over row is wanted
    QDate carryOverStart;
};

MovementFilter QuickMovementFilter(const MovementQuickSearch& search);
MovementFilter DetailedMovementFilter(const SearchSlots& slots, bool startsWith);

// A date as the filter reads it: 'dd.mm.yyyy'.
QString DateLiteral(const QDate& date);

} // namespace velor::accounts
