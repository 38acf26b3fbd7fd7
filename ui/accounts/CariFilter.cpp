/*
 * Builds the filter expressions that select account cards and their movements from quick-search
 * and detailed-search inputs, and runs card quick searches in slices so typing stays responsive.
 * Each condition is a parenthesised fragment, text is matched with like patterns using '*' as the
 * wildcard, and all of them are joined with " and " after "(ID>0)". CardSearchRun applies a
 * QuickCardFilter result to one RecordTable and keeps a stack of finished steps. When a search
 * comes back, it restores a kept result. When the text extends an earlier search, it tests only
 * the cards that search kept or had not yet tested. Otherwise it scans every card, one slice per
 * zero-interval timer tick. The movement filters also tell the caller whether a carry-over from
 * the range's first day applies.
 */
#include "ui/accounts/CariFilter.h"

#include "core/Amount.h"
#include "core/CommonUtils.h"
#include "core/MovementSides.h"

#include <QStringList>

namespace velor::accounts {

namespace {

const QString And = QStringLiteral(" and ");

// Quotes inside a pattern stay text instead of ending it.
QString quoted(const QString& text) {
    QString out = text;
    // Doubling each single quote keeps a typed apostrophe inside the quoted pattern: O'Neil
    // becomes O''Neil.
    out.replace(u'\'', QStringLiteral("''"));
    return out;
}

// "1234.5": the filter's number form of a slot amount; empty when the slot is no amount.
QString amountLiteral(const QString& text) {
    // Zero, negative and unparseable text all yield an empty string, so the slot adds no amount
    // condition.
    const auto parsed = Amount::parse(text.trimmed().toStdString());
    if (!parsed || *parsed <= Amount())
        return {};
    // The integer and fraction are split at 10000 units per whole. For 12345000 units the whole
    // part is 1234 and the fraction 5000, which is padded to "5000" and trimmed to "5", giving
    // "1234.5".
    const std::int64_t units = parsed->units();
    QString out = QString::number(units / 10000);
    const std::int64_t fraction = units % 10000;
    if (fraction != 0) {
        // Padding to four digits keeps leading zeros: 50 units become "0050" and then ".005", not
        // ".5".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QChar(u'0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        out += u'.' + digits;
    }
    return out;
}

// Empty conditions, such as the one MovementTypeCondition returns for an unknown index, are
// skipped so no bare " and " is produced.
void addIf(QStringList& parts, const QString& condition) {
    if (!condition.isEmpty())
        parts << condition;
}

QString join(const QStringList& parts) {
    // The leading "(ID>0)" keeps the expression valid when no parts were added, and lets every
    // real condition be appended after " and ".
    QString out = QStringLiteral("(ID>0)");
    for (const QString& p : parts)
        out += And + p;
    return out;
}

} // namespace

QString SearchForm(const QString& text, int mode) {
    // The mode is passed straight to TurkishCase; callers build two forms of the same text with
    // modes 1 and 0.
    return TurkishCase(text.trimmed(), mode);
}

QString TextCondition(const QString& field, const QString& form, bool startsWith) {
    // Contains mode gives "(KOD like '*abc*')"; starts-with mode drops the leading star: "(KOD
    // like 'abc*')".
    return u'(' + field + QStringLiteral(" like '") +
           (startsWith ? QString() : QStringLiteral("*")) + quoted(form) + QStringLiteral("*')");
}

QString WordsCondition(const QString& field, const QString& form, bool startsWith) {
    return startsWith ? TextCondition(field, form, true) : LikeFilter(field, form);
}

QString BothCasesCondition(const QString& field, const QString& typed, bool startsWith) {
    // A row matches when either case form of the typed text matches.
    return u'(' + TextCondition(field, SearchForm(typed, 1), startsWith) + QStringLiteral(" or ") +
           TextCondition(field, SearchForm(typed, 0), startsWith) + u')';
}

QString PeriodPresetKey(int index) {
    static const char* const keys[] = {
        "bugun",     "dun",      "bu_hafta", "gecen_hafta", "bu_ay",    "gecen_ay", "bu_yil",
        "gecen_yil", "son_1_ay", "son_2_ay", "son_3_ay",    "son_6_ay", "son_9_ay", "son_12_ay"};
    // Only indexes 1 to 14 map to preset keys; 0 or any other value gives an empty key, which
    // callers read as no period.
    if (index < 1 || index > 14)
        return {};
    return QString::fromLatin1(keys[index - 1]);
}

QString MovementTypeCondition(int index) {
    static const char* const codes = "BTUVAOPRXY";
    // Index 1 takes the first letter of codes and index 10 the last; index 3, for example, gives
    // "(TUR='U')".
    if (index >= 1 && index <= 10)
        return QStringLiteral("(TUR='") + QChar(QLatin1Char(codes[index - 1])) +
               QStringLiteral("')");
    // Indexes 11 and 12 OR together every code in velor::Collections or in velor::Payments; any
    // other index outside 1 to 12 gives an empty string.
    if (index == 11 || index == 12) {
        QStringList any;
        for (const char16_t code : index == 11 ? velor::Collections : velor::Payments)
            any << QStringLiteral("(TUR='") + QChar(code) + QStringLiteral("')");
        return u'(' + any.join(QStringLiteral(" or ")) + u')';
    }
    return {};
}

bool NarrowsCardSearch(const CardQuickSearch& before, const CardQuickSearch& now) {
    // Any difference other than the text means the old result cannot be narrowed.
    if (before.placeholder != now.placeholder || before.field != now.field ||
        before.categoryId != now.categoryId || before.balance != now.balance ||
        before.hidePassive != now.hidePassive || before.startsWith != now.startsWith)
        return false;
    // A text equal to the placeholder searches nothing, so it finds every card.
    const QString was = before.text.trimmed();
    const QString is = now.text.trimmed();
    // An old text that was empty or equal to the placeholder filtered nothing by text, so
    // narrowing from it would gain nothing.
    if (was.isEmpty() || was == before.placeholder || is == now.placeholder)
        return false;
    // Appending to a "contains" or "starts with" pattern, or adding words, only asks more.
    return is.startsWith(was);
}

QString QuickCardFilter(const CardQuickSearch& s) {
    QStringList parts;
    const QString trimmed = s.text.trimmed();
    if (!trimmed.isEmpty() && trimmed != s.placeholder) {
        const QString u = SearchForm(trimmed, 1);
        const QString l = SearchForm(trimmed, 0);
        const bool sw = s.startsWith;
        // In starts-with mode, a field whose flag is false is matched only in the mode-1 form; in
        // every other case both forms are ORed.
        auto either = [&](const QString& field, bool lowerInStartMode) -> QString {
            if (sw && !lowerInStartMode)
                return TextCondition(field, u, true);
            return u'(' + TextCondition(field, u, sw) + QStringLiteral(" or ") +
                   TextCondition(field, l, sw) + u')';
        };
        // Fields 0 and 1 use only the mode-1 form; field 2 and any unlisted value fall to UNVAN.
        switch (s.field) {
        case 0:
            parts << TextCondition(QStringLiteral("KOD"), u, sw);
            break;
        case 1:
            parts << TextCondition(QStringLiteral("OKOD"), u, sw);
            break;
        case 3:
            parts << either(QStringLiteral("YETKILI"), true);
            break;
        case 4:
            parts << either(QStringLiteral("GSM"), true);
            break;
        case 5:
            parts << either(QStringLiteral("TEL"), false);
            break;
        case 6:
            parts << either(QStringLiteral("IL"), true);
            break;
        case 7:
            parts << either(QStringLiteral("ILCE"), true);
            break;
        default:
            parts << WordsCondition(QStringLiteral("UNVAN"), u, sw);
            break;
        }
    }
    // A category ID of 0 means no category condition.
    if (s.categoryId != 0)
        parts << QStringLiteral("(KID=") + QString::number(s.categoryId) + u')';
    // Balance 1 keeps positive balances, 2 negative and 3 non-zero; 0 and any other value add
    // nothing.
    switch (s.balance) {
    case 1:
        parts << QStringLiteral("(BAKIYE>0)");
        break;
    case 2:
        parts << QStringLiteral("(BAKIYE<0)");
        break;
    case 3:
        parts << QStringLiteral("(BAKIYE<>0)");
        break;
    default:
        break;
    }
    if (s.hidePassive)
        parts << QStringLiteral("(DURUM=1)");
    return join(parts);
}

CardSearchRun::CardSearchRun() {
    m_timer.setInterval(0); // fires once the events waiting (the keys typed) are handled
    // Connecting with the timer as context ties the connection's lifetime to the timer.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { runSlice(); });
}

CardSearchRun::~CardSearchRun() = default;

void CardSearchRun::apply(velor::table::RecordTable& cards, const CardQuickSearch& search) {
    const QString condition = QuickCardFilter(search);
    // This is set before the reuse checks because narrowingScan compares each step's
    // caseInsensitive flag with the table's setting.
    cards.setFilterCaseInsensitive(true);
    // Kept steps hold rows of the previous table, so switching tables discards them together with
    // any running scan.
    if (m_table != &cards) {
        stop();
        m_steps.clear();
        m_table = &cards;
    }
    // Back to a search of the run: its cards as they were.
    for (auto it = m_steps.end(); it != m_steps.begin();) {
        --it;
        if (it->result.filter == condition && cards.restoreFilter(it->result)) {
            m_steps.erase(it + 1, m_steps.end());
            stop();
            ++m_counts.applied;
            if (m_applied)
                m_applied();
            return;
        }
    }
    // This is called before stop() because it reads the remaining cards of the scan that is still
    // running.
    std::unique_ptr<velor::table::FilterScan> scan = narrowingScan(cards, search, condition);
    stop();
    if (!scan)
        scan = std::make_unique<velor::table::FilterScan>(cards, condition, true);
    m_running = std::make_unique<Running>(Running{search, std::move(scan)});
    ++m_counts.scans;
    // The first slice runs immediately; later slices come from the timer.
    runSlice();
}

std::unique_ptr<velor::table::FilterScan>
CardSearchRun::narrowingScan(velor::table::RecordTable& cards, const CardQuickSearch& search,
                             const QString& condition) {
    // On from the scan still running when the text extends its text: the cards it passed and
    // those it has not tested yet.
    if (m_running && !m_running->scan->stale() && NarrowsCardSearch(m_running->search, search))
        return std::make_unique<velor::table::FilterScan>(cards, condition, true,
                                                          m_running->scan->remaining());
    // On from the latest search the text extends, testing only the cards it kept.
    while (!m_steps.empty()) {
        const Step& last = m_steps.back();
        if (NarrowsCardSearch(last.search, search) &&
            last.result.contentVersion == cards.contentVersion() &&
            last.result.caseInsensitive == cards.filterCaseInsensitive())
            return std::make_unique<velor::table::FilterScan>(
                cards, condition, true, velor::table::FilterScan::Candidates{last.result.rows});
        m_steps.pop_back();
    }
    return nullptr;
}

void CardSearchRun::runSlice() {
    if (!m_running)
        return;
    if (!m_table) {
        stop();
        return;
    }
    velor::table::RecordTable& cards = *m_table;
    if (m_running->scan->stale()) {
        // The cards changed under the scan: neither it nor the run's results hold any more. A
        // loader filters the cards itself when it ends; otherwise the search starts over.
        m_steps.clear();
        // While the table is loading, the run stops and leaves filtering to the end of the load;
        // otherwise the same expression is rescanned from scratch.
        if (cards.isLoading()) {
            stop();
            return;
        }
        m_running->scan =
            std::make_unique<velor::table::FilterScan>(cards, m_running->scan->expression(), true);
        ++m_counts.scans;
    }
    ++m_counts.slices;
    // step() returns false while cards remain untested; the timer lets pending key events run
    // before the next slice.
    if (!m_running->scan->step(m_sliceRows)) {
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    m_timer.stop();
    // Moving the scan out clears m_running, so later stop() calls do not count it as abandoned and
    // finish() ends its loop.
    const std::unique_ptr<Running> done = std::move(m_running);
    velor::table::FilterResult result = done->scan->takeResult();
    // A record being edited is posted by the table first, which the kept rows would not see.
    if (cards.state() != velor::table::RecordTable::State::Browse || !cards.restoreFilter(result)) {
        // The table then filters itself, and its own result is the one kept as a step.
        cards.setFilter(result.filter);
        cards.setFiltered(true);
        result = cards.filterResult();
    }
    // Each finished search becomes the newest step, so later searches can return to it or narrow
    // from it.
    m_steps.push_back({done->search, std::move(result)});
    ++m_counts.applied;
    if (m_applied)
        m_applied();
}

void CardSearchRun::finish() {
    // This runs the rest of the scan synchronously. The loop ends when a scan completes, or when
    // stop() clears the run because the table is missing or loading.
    while (m_running)
        runSlice();
}

void CardSearchRun::stop() {
    m_timer.stop();
    // Only a scan that is actually in flight counts as abandoned.
    if (m_running)
        ++m_counts.abandoned;
    m_running.reset();
}

void CardSearchRun::end() {
    stop();
    // Unlike stop(), this also forgets the kept steps, so the next apply() cannot reuse any of
    // them.
    m_steps.clear();
}

QString DetailedCardFilter(const SearchSlots& slots, bool sw) {
    QStringList parts;
    if (!slots[SlotKod].isEmpty())
        parts << TextCondition(QStringLiteral("KOD"), SearchForm(slots[SlotKod], 1), sw);
    if (!slots[SlotOKod].isEmpty())
        parts << TextCondition(QStringLiteral("OKOD"), SearchForm(slots[SlotOKod], 1), sw);
    if (!slots[SlotUnvan].isEmpty())
        parts << WordsCondition(QStringLiteral("UNVAN"), SearchForm(slots[SlotUnvan], 1), sw);
    static const char* const textFields[] = {"YETKILI", "GSM",  "TEL",    "FAKS",
                                             "IL",      "ILCE", "VDAIRE", "VNO"};
    // This relies on the slots from SlotYetkili to SlotVNo matching the eight textFields entries
    // in order.
    for (int slot = SlotYetkili; slot <= SlotVNo; ++slot) {
        if (!slots[slot].isEmpty())
            parts << BothCasesCondition(QString::fromLatin1(textFields[slot - SlotYetkili]),
                                        slots[slot], sw);
    }
    bool idOk = false;
    // The category applies only when the slot parses as an integer; 0 also counts as a category
    // here.
    const int kid = slots[SlotKategori].toInt(&idOk);
    if (idOk)
        parts << QStringLiteral("(KID=") + QString::number(kid) + u')';
    if (!slots[SlotPBirim].isEmpty())
        parts << QStringLiteral("(PBIRIM='") + quoted(slots[SlotPBirim]) + QStringLiteral("')");
    // Slot value "1" keeps DURUM=1 and "2" keeps DURUM=0; anything else adds no status condition.
    if (slots[SlotDurum] == u"1")
        parts << QStringLiteral("(DURUM=1)");
    else if (slots[SlotDurum] == u"2")
        parts << QStringLiteral("(DURUM=0)");

    const QString a = amountLiteral(slots[SlotTutar]);
    const bool below = slots[SlotKarsilastir] == u"2";
    const QString& side = slots[SlotTaraf];
    // With an amount of 100: side "1" gives "(BAKIYE>0) and (BAKIYE>=100)" when comparing upward,
    // or "<=100" when comparing below. Side "2" mirrors this with -100. Any other side compares
    // the size of a non-zero balance: below keeps -100 to 100, otherwise 100 and more or -100 and
    // less.
    if (!a.isEmpty()) {
        if (side == u"1")
            addIf(parts, below ? QStringLiteral("(BAKIYE>0) and (BAKIYE<=") + a + u')'
                               : QStringLiteral("(BAKIYE>0) and (BAKIYE>=") + a + u')');
        else if (side == u"2")
            addIf(parts, below ? QStringLiteral("(BAKIYE<0) and (BAKIYE>=-") + a + u')'
                               : QStringLiteral("(BAKIYE<0) and (BAKIYE<=-") + a + u')');
        else
            addIf(parts, below ? QStringLiteral("(BAKIYE<>0) and ((BAKIYE<=") + a +
                                     QStringLiteral(") and (BAKIYE>=-") + a + QStringLiteral("))")
                               : QStringLiteral("(BAKIYE<>0) and ((BAKIYE>=") + a +
                                     QStringLiteral(") or (BAKIYE<=-") + a + QStringLiteral("))"));
    } else if (side == u"1") {
        // Without a usable amount, only the side's sign is filtered.
        parts << QStringLiteral("(BAKIYE>0)");
    } else if (side == u"2") {
        parts << QStringLiteral("(BAKIYE<0)");
    } else if (side == u"3") {
        parts << QStringLiteral("(BAKIYE<>0)");
    }
    return join(parts);
}

QString DateLiteral(const QDate& date) {
    // Dates are written as quoted dd.MM.yyyy text, the same form the detailed date slots are
    // parsed from.
    return u'\'' + date.toString(QStringLiteral("dd.MM.yyyy")) + u'\'';
}

namespace {

QString descriptionCondition(const QString& typed, bool sw) {
    const QString u = SearchForm(typed, 1);
    const QString l = SearchForm(typed, 0);
    const QString field = QStringLiteral("ACIKLAMA");
    // The description matches when either case form of the text matches.
    return u'(' + WordsCondition(field, u, sw) + QStringLiteral(" or ") +
           WordsCondition(field, l, sw) + u')';
}

QString movementFieldCondition(int field, const QString& typed, bool sw) {
    // Field 0 searches KOD and field 1 OKOD; any other value searches the description.
    if (field == 0)
        return TextCondition(QStringLiteral("KOD"), SearchForm(typed, 1), sw);
    if (field == 1)
        return TextCondition(QStringLiteral("OKOD"), SearchForm(typed, 1), sw);
    return descriptionCondition(typed, sw);
}

} // namespace

MovementFilter QuickMovementFilter(const MovementQuickSearch& s) {
    MovementFilter out;
    QStringList parts;
    QDate first;
    // Period 0 adds no range and leaves first invalid.
    if (const QString key = PeriodPresetKey(s.period); !key.isEmpty()) {
        const auto range = DateRangePreset(key, s.today);
        first = range.first.date();
        parts << QStringLiteral("(TARIH>=") + DateLiteral(first) +
                     QStringLiteral(") and (TARIH<=") + DateLiteral(range.second.date()) + u')';
    }
    const QString trimmed = s.text.trimmed();
    const bool hasText = !trimmed.isEmpty() && trimmed != s.placeholder;
    if (hasText)
        parts << movementFieldCondition(s.field, trimmed, s.startsWith);
    addIf(parts, MovementTypeCondition(s.type));
    out.condition = join(parts);
    // A carry-over is requested only when a preset period is the sole restriction, and it starts
    // on the first day of that period.
    out.carryOver = !hasText && MovementTypeCondition(s.type).isEmpty() && first.isValid();
    out.carryOverStart = first;
    return out;
}

MovementFilter DetailedMovementFilter(const SearchSlots& slots, bool sw) {
    MovementFilter out;
    QStringList parts;
    // A slot that does not parse gives an invalid date. The last date is used only together with a
    // valid first date.
    const QDate first = QDate::fromString(slots[SlotIlkTarih], QStringLiteral("dd.MM.yyyy"));
    const QDate last = QDate::fromString(slots[SlotSonTarih], QStringLiteral("dd.MM.yyyy"));
    if (first.isValid()) {
        QString range = QStringLiteral("(TARIH>=") + DateLiteral(first) + u')';
        if (last.isValid())
            range += QStringLiteral(" and (TARIH<=") + DateLiteral(last) + u')';
        parts << range;
    }
    bool anyMovementSlot = false;
    // A non-empty type slot counts as a movement slot even when its number maps to no condition,
    // and that turns off the carry-over.
    if (!slots[SlotTur].isEmpty()) {
        anyMovementSlot = true;
        addIf(parts, MovementTypeCondition(slots[SlotTur].toInt()));
    }
    if (!slots[SlotIslemNo].isEmpty()) {
        anyMovementSlot = true;
        parts << movementFieldCondition(0, slots[SlotIslemNo], sw);
    }
    if (!slots[SlotHareketOKod].isEmpty()) {
        anyMovementSlot = true;
        parts << movementFieldCondition(1, slots[SlotHareketOKod], sw);
    }
    if (!slots[SlotAciklama].isEmpty()) {
        anyMovementSlot = true;
        parts << movementFieldCondition(2, slots[SlotAciklama], sw);
    }
    out.condition = join(parts);
    // The carry-over needs the Devir slot set to "1", a valid first date and no movement slot.
    out.carryOver = !anyMovementSlot && slots[SlotDevir] == u"1" && first.isValid();
    out.carryOverStart = first;
    return out;
}

} // namespace velor::accounts
