/*
 * Supplies the scripts the report engine runs for the templates, together with the pure helpers
 * behind them. RegisterTemplateScripts adds four factories to ScriptRegistry a single time. Each
 * behaviour's onStart reads the Firma, UserDetay and DataDetay sets registered by the feed, then
 * fills, shows, hides or moves named template objects and skips any the template lacks. The list
 * behaviour also counts MasterData2 bands to decide the totals separator. Contact text, the
 * statement box and receipt card rows come from free functions that take plain values, so they can
 * be used without a report.
 */
#include "printing/TemplateScripts.h"

#include "platform/report/Script.h"

#include <QSet>

#include <algorithm>
#include <mutex>

namespace velor::printing {

using namespace velor::report;

namespace {

// "a", then sep and "b" when both, or "b" alone.
QString joinPair(const QString& a, const QString& sep, const QString& b) {
    // For example, a = "T", sep = " - ", b = "G" gives "T - G", and an empty b gives just "T".
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + sep + b;
}

QString labelled(const QString& label, const QString& value) {
    // An empty value drops its label too, so joinPair then leaves out the whole labelled part.
    return value.isEmpty() ? QString() : label + value;
}

QString joinLines(const QStringList& lines) {
    // Empty lines are dropped, so missing contact parts leave no blank line between the others.
    QStringList kept;
    for (const QString& l : lines) {
        if (!l.isEmpty())
            kept << l;
    }
    return kept.join(u'\n');
}

CompanyContact contactOf(ScriptContext& ctx) {
    const QString set = QStringLiteral("Firma");
    // Built positionally, so this order has to follow CompanyContact's member order.
    return {ctx.text(set, QStringLiteral("TEL")),    ctx.text(set, QStringLiteral("GSM")),
            ctx.text(set, QStringLiteral("EPOSTA")), ctx.text(set, QStringLiteral("WEB")),
            ctx.text(set, QStringLiteral("IL")),     ctx.text(set, QStringLiteral("ILCE")),
            ctx.text(set, QStringLiteral("ADRES"))};
}

void setText(Report& r, const char* name, const QString& text) {
    // A missing memo is skipped, which lets one helper serve every template variant.
    if (Memo* m = r.memo(QString::fromLatin1(name)))
        m->setText(text);
}

void setVisible(Report& r, const char* name, bool visible) {
    if (ReportObject* o = r.findObject(QString::fromLatin1(name)))
        o->setVisible(visible);
}

// Fills whichever contact objects the template has.
void fillContact(ScriptContext& ctx) {
    const ContactLines lines = CompanyContactLines(contactOf(ctx));
    Report& r = ctx.report();
    setText(r, "MemoFLine1", lines.memoFLine1);
    setText(r, "MemoFLine2", lines.memoFLine2);
    setText(r, "MemoFLine3", lines.memoFLine3);
    setText(r, "MemoBottom", lines.bottom);
    // Memo69 receives the roll variant of the contact text.
    setText(r, "Memo69", lines.roll);
}

QString userText(ScriptContext& ctx, const char* field) {
    return ctx.text(QStringLiteral("UserDetay"), QString::fromLatin1(field));
}

// The 80 mm logo band prints only with a logo.
void hideLogoBandWithoutLogo(ScriptContext& ctx) {
    Picture* logo = ctx.report().picture(QStringLiteral("FLogo"));
    Band* band = logo ? logo->band() : nullptr;
    // Only a logo inside a ReportTitle band is handled. That band hides when the image width is 0,
    // which is what PutLogo leaves when no logo decodes.
    if (band && band->type() == BandType::ReportTitle)
        band->setVisible(logo->image().width() > 0);
}

// Notes and bank child bands of the roll statements and receipts.
void showNotesAndBankBlocks(ScriptContext& ctx) {
    Report& r = ctx.report();
    // Child2 holds the notes and Child1 the bank details. Each one shows only when its UserDetay
    // field is non-empty.
    const bool notes = !userText(ctx, "NOTES").isEmpty();
    const bool bank = !userText(ctx, "BANKAADI").isEmpty();
    if (Band* child2 = r.findBand(QStringLiteral("Child2")))
        child2->setVisible(notes);
    if (Band* child1 = r.findBand(QStringLiteral("Child1")))
        child1->setVisible(bank);
}

class ListBehaviour final : public ReportScript {
public:
    void onStart(ScriptContext& ctx) override { fillContact(ctx); }
    // Counted over the whole report: a count that restarts on a new page would draw a line
    // under the last block when the totals run over a page break.
    void beforeBand(ScriptContext& ctx, Band& band) override {
        // Only MasterData2 bands count, one for each totals block.
        if (band.name() != u"MasterData2")
            return;
        ++m_blocks;
        // With TCOUNT 3, the line shows under blocks 1 and 2 and hides under block 3. A missing
        // TCOUNT reads as 0, which keeps the line hidden.
        const int count =
            int(ctx.value(QStringLiteral("UserDetay"), QStringLiteral("TCOUNT")).toInt());
        setVisible(ctx.report(), "LineToplam", TotalsSeparatorVisible(m_blocks, count));
    }

private:
    int m_blocks = 0;
};

class StatementBehaviour final : public ReportScript {
public:
    void onStart(ScriptContext& ctx) override {
        fillContact(ctx);
        Report& r = ctx.report();
        const QString notes = userText(ctx, "NOTES");
        // Bank details take the footer box over notes when both are set, and the title and memos
        // follow that choice.
        const StatementBox box = ChooseStatementBox(userText(ctx, "BANKAADI"), notes);
        setText(r, "MemoBankaNoteTitle",
                box == StatementBox::Bank    ? QStringLiteral("Banka Bilgileri")
                : box == StatementBox::Notes ? QStringLiteral("Notlar")
                                             : QString());
        setVisible(r, "MemoBankaNoteTitle", box != StatementBox::None);
        setVisible(r, "MemoBanka1", box == StatementBox::Bank);
        setVisible(r, "MemoBanka2", box == StatementBox::Bank);
        setVisible(r, "MemoNote1", box == StatementBox::Notes);

        // With both, the bank box takes the footer and the notes move to the summary.
        const bool notesBelow = box == StatementBox::Bank && !notes.isEmpty();
        setVisible(r, "MemoNoteTitle2", notesBelow);
        setVisible(r, "MemoNote2", notesBelow);
        Band* summary = r.findBand(QStringLiteral("ReportSummary1"));
        Memo* bottom = r.memo(QStringLiteral("MemoBottom"));
        // Resizing needs both the summary band and MemoBottom. A template lacking either keeps its
        // designed layout.
        if (summary && bottom) {
            summary->setHeight(notesBelow ? 136.0 : 61.0);
            bottom->setTop(notesBelow ? 76.0 : 0.0);
        }
    }
};

class RollStatementBehaviour final : public ReportScript {
public:
    void onStart(ScriptContext& ctx) override {
        fillContact(ctx);
        // Roll statements have their own logo band as well as the notes and bank child bands.
        hideLogoBandWithoutLogo(ctx);
        showNotesAndBankBlocks(ctx);
    }
};

class ReceiptBehaviour final : public ReportScript {
public:
    void onStart(ScriptContext& ctx) override {
        fillContact(ctx);
        Report& r = ctx.report();
        // A first page narrower than 100 selects the roll layout. That choice decides the logo
        // band handling and the shorter P.Birim label.
        const bool roll = r.pages().front()->paperWidth() < 100.0;
        // Only the roll has a band of its own for the logo; the A5 title band is the header.
        if (roll)
            hideLogoBandWithoutLogo(ctx);
        showNotesAndBankBlocks(ctx);
        fillCardBlock(ctx, roll);
        placeOptionalLines(ctx);
        const bool notes = !userText(ctx, "NOTES").isEmpty();
        setVisible(r, "MemoNotes1", notes);
        setVisible(r, "MemoNotes2", notes);
        const bool bank = !userText(ctx, "BANKAADI").isEmpty();
        setVisible(r, "MemoBankaHesapTitle", bank);
        setVisible(r, "MemoBankaHesap1", bank);
        setVisible(r, "MemoBankaHesap2", bank);
    }

private:
    static void fillCardBlock(ScriptContext& ctx, bool roll) {
        // DEP chooses the picker set and its fields. An unknown DEP yields no set and no rows, so
        // all six title memos end up empty.
        const QString dep = ctx.text(QStringLiteral("DataDetay"), QStringLiteral("DEP"));
        const auto [set, fields] = ReceiptCardFields(dep);
        QStringList values;
        for (const QString& f : fields)
            values << ctx.text(set, f);
        const QList<CardRow> rows = ReceiptCardRows(dep, values, roll);
        // Rows fill the MemoTitle1 to MemoTitle3 labels and the MemoTitle4 to MemoTitle6 values. A
        // row missing from the list blanks its pair instead of leaving template text.
        for (int i = 0; i < 3; ++i) {
            const CardRow row = i < rows.size() ? rows[i] : CardRow{};
            if (Memo* label = ctx.report().memo(QStringLiteral("MemoTitle%1").arg(i + 1)))
                label->setText(row.label);
            if (Memo* value = ctx.report().memo(QStringLiteral("MemoTitle%1").arg(i + 4)))
                value->setText(row.value);
        }
    }

    // Quantity, unit price, cash box and bank lines share one place: the visible ones are
    // stacked from the top of that place and what follows moves up or down with them.
    static void placeOptionalLines(ScriptContext& ctx) {
        Report& r = ctx.report();
        Memo* anchor = r.memo(QStringLiteral("MemoMiktar1"));
        if (!anchor)
            return;
        const QString set = QStringLiteral("DataDetay");
        // Quantity and unit price show together, and only for a positive MIKTAR.
        const bool quantity = ctx.value(set, QStringLiteral("MIKTAR")).toDouble() > 0;
        const bool cash = !ctx.text(set, QStringLiteral("KASA")).isEmpty();
        const bool bank = !ctx.text(set, QStringLiteral("BANKA")).isEmpty();
        const std::pair<const char*, bool> lines[] = {
            {"Miktar", quantity}, {"BFiyat", quantity}, {"Kasa", cash}, {"Banka", bank}};
        // The anchor gives the slot's top and the line pitch. The span widens to the value memo,
        // so only objects inside the label and value columns move later.
        const double top = anchor->geometry().top();
        const double step = anchor->geometry().height();
        double spanLeft = anchor->geometry().left();
        double spanRight = anchor->geometry().right();
        if (const ReportObject* value = r.findObject(QStringLiteral("MemoMiktar2"))) {
            spanLeft = std::min(spanLeft, value->geometry().left());
            spanRight = std::max(spanRight, value->geometry().right());
        }
        constexpr int DesignedLines = 2; // the template keeps room for two lines
        QSet<const ReportObject*> optional;
        int shown = 0;
        // With quantity hidden but cash and bank shown, Kasa moves to top and Banka to top + step.
        // Hidden lines are still moved and hidden, but they do not advance the slot.
        for (const auto& [name, visible] : lines) {
            for (const char* side : {"1", "2"}) {
                ReportObject* o =
                    r.findObject(QStringLiteral("Memo%1%2")
                                     .arg(QString::fromLatin1(name), QString::fromLatin1(side)));
                if (!o)
                    continue;
                optional.insert(o);
                o->setVisible(visible);
                o->setTop(top + shown * step);
            }
            if (visible)
                ++shown;
        }
        // What stands below the place in the same column moves with it.
        const double delta = (shown - DesignedLines) * step;
        const double below = top + DesignedLines * step - 0.5;
        Band* band = anchor->band();
        for (const auto& o : band->objects()) {
            const QRectF g = o->geometry();
            if (!optional.contains(o.get()) && g.top() >= below && g.left() >= spanLeft - 0.5 &&
                g.right() <= spanRight + 0.5)
                o->setTop(g.top() + delta);
        }
        // The band grows whenever lines are added, but shrinks only when it stretches. A fixed
        // band keeps its height when lines go away.
        if (delta > 0 || band->stretch())
            band->setHeight(band->height() + delta);
    }
};

} // namespace

ContactLines CompanyContactLines(const CompanyContact& c) {
    ContactLines l;
    // line1 joins phone and GSM, line2 joins e-mail and web, and line3 is the address, followed by
    // "ilce il" when either of those is set.
    l.line1 = joinPair(c.tel, QStringLiteral("  -  "), c.gsm);
    l.line2 = joinPair(c.eposta, QStringLiteral("  -  "), c.web);
    const QString place = QString(c.ilce + u' ' + c.il).trimmed();
    l.line3 = c.adres;
    if (!place.isEmpty())
        l.line3 = joinPair(c.adres, QStringLiteral(" - "), place);
    // Without e-mail and web, the phone line moves down to MemoFLine2 and MemoFLine1 stays empty,
    // so the lower header lines stay filled.
    if (!l.line2.isEmpty()) {
        l.memoFLine1 = l.line1;
        l.memoFLine2 = l.line2;
    } else {
        l.memoFLine2 = l.line1;
    }
    l.memoFLine3 = l.line3;
    // The bottom text labels each part. With only a phone, it is the address line followed by
    // "Telefon : " and the number.
    l.bottom =
        joinLines({l.line3,
                   joinPair(labelled(QStringLiteral("Telefon : "), c.tel), QStringLiteral("  -  "),
                            labelled(QStringLiteral("Gsm : "), c.gsm)),
                   joinPair(labelled(QStringLiteral("E-Posta : "), c.eposta),
                            QStringLiteral("  -  "), labelled(QStringLiteral("Web : "), c.web))});
    // The roll text puts "ilce - il" in place of the full address, and puts the phone line first.
    l.roll = joinLines({joinPair(labelled(QStringLiteral("Tel : "), c.tel), QStringLiteral("  -  "),
                                 labelled(QStringLiteral("Gsm : "), c.gsm)),
                        joinPair(c.ilce, QStringLiteral(" - "), c.il),
                        joinPair(c.eposta, QStringLiteral(" - "), c.web)});
    return l;
}

bool TotalsSeparatorVisible(int printed, int blockCount) {
    // printed counts from 1, so the separator shows under every block except the last.
    return printed < blockCount;
}

StatementBox ChooseStatementBox(const QString& bankName, const QString& notes) {
    // Text made only of whitespace counts as empty here, unlike the isEmpty checks in the scripts.
    if (!bankName.trimmed().isEmpty())
        return StatementBox::Bank;
    if (!notes.trimmed().isEmpty())
        return StatementBox::Notes;
    return StatementBox::None;
}

QPair<QString, QStringList> ReceiptCardFields(const QString& dep) {
    // The field lists line up with ReceiptCardRows' indexes. CARI has four values for three rows,
    // because YETKILI and GSM share the third row.
    if (dep == u"CARI")
        return {QStringLiteral("xCariKart"), {"KOD", "UNVAN", "YETKILI", "GSM"}};
    if (dep == u"KASA")
        return {QStringLiteral("xKasaKart"), {"KOD", "KASAADI", "PBIRIM"}};
    if (dep == u"BANKA")
        return {QStringLiteral("xBankaKart"), {"KOD", "BANKAADI", "HESAPADI"}};
    return {};
}

QList<CardRow> ReceiptCardRows(const QString& dep, const QStringList& v, bool rollPaper) {
    const auto at = [&](int i) {
        // A missing value reads as empty, so a shorter list still yields all the rows of its kind.
        return i < v.size() ? v[i] : QString();
    };
    if (dep == u"CARI")
        return {{QStringLiteral("Kod"), at(0)},
                {QStringLiteral("Unvan"), at(1)},
                {QStringLiteral("Yetkili"), at(2) + QStringLiteral("   ") + at(3)}};
    if (dep == u"KASA")
        return {{QStringLiteral("Kod"), at(0)},
                {QStringLiteral("Kasa"), at(1)},
                {rollPaper ? QStringLiteral("P.Birim") : QStringLiteral("P. Birim"), at(2)}};
    if (dep == u"BANKA")
        return {{QStringLiteral("Kod"), at(0)},
                {QStringLiteral("Banka"), at(1)},
                {QStringLiteral("Hesap"), at(2)}};
    return {};
}

void RegisterTemplateScripts() {
    static std::once_flag once;
    // call_once keeps repeated calls, from any thread, from registering the factories more than
    // once.
    std::call_once(once, [] {
        ScriptRegistry::add(QString::fromLatin1(ListScript),
                            [] { return std::make_unique<ListBehaviour>(); });
        ScriptRegistry::add(QString::fromLatin1(StatementScript),
                            [] { return std::make_unique<StatementBehaviour>(); });
        ScriptRegistry::add(QString::fromLatin1(RollStatementScript),
                            [] { return std::make_unique<RollStatementBehaviour>(); });
        ScriptRegistry::add(QString::fromLatin1(ReceiptScript),
                            [] { return std::make_unique<ReceiptBehaviour>(); });
    });
}

} // namespace velor::printing
