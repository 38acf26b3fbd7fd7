/*
 * Drives the Tfrm_CariDetay movement window through the EntryTest fixture. Every test adds a card
 * with addCard, opens the window through Drive, works its widgets inside the callback, and then
 * checks the local tables in m_dm and the message-box titles. m_msgs answers queued message boxes
 * in order with the values given to then(), and records each title for the final comparisons. A
 * fresh window is built for each test and deleted in TearDown. The cases cover layout, the risk
 * limit, quantity coupling, instalment reminders, early confirmation, change detection, copying
 * and a failed save.
 */
#include "EntryFixture.h"

#include "core/Clock.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "ui/accounts/CariDetay.h"

#include <QCheckBox>
#include <QComboBox>

namespace velor::accounts::test {
namespace {

namespace C = velor::data::fld::Cari;
namespace K = velor::data::fld::CariKart;
namespace H = velor::data::fld::Hatirlatma;

class CariDetayTest : public EntryTest {
protected:
    void TearDown() override {
        // The window is built in the member initializer for every test, so it is released here,
        // before the fixture's own teardown runs.
        delete m_window;
        EntryTest::TearDown();
    }
    // Opens a new movement of `kind` and runs `inside` once its code is there.
    bool openNew(const QString& kind, const std::function<void()>& inside,
                 bool waitForCode = true) {
        // Drive runs the opener and then `inside`. When waitForCode is false, `inside` runs before
        // the movement code has been fetched, which is the state ConfirmWhileCodeIsFetched needs.
        return Drive(
            m_window, [&] { m_window->OpenNewMovement(kind); }, inside, waitForCode);
    }
    // Dereferences the parse result directly, so it is called only with fixed literal texts.
    Amount amount(const char* text) { return *Amount::parse(text); }

    Tfrm_CariDetay* m_window = new Tfrm_CariDetay(nullptr);
    ModalAnswerer m_msgs{ModalAnswerer::Scope::MessageBoxes};
};

// Guards the window's look as it opens: 644 × 471, "Onayla" in the accent colour until
// "Hatırlatma Ekle" turns it into "İleri".
TEST_F(CariDetayTest, OpensAtItsSizeWithTheAccentOnConfirm) {
    addCard(QStringLiteral("GÖRÜNÜM"), QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
        EXPECT_EQ(m_window->size(), QSize(644, 471));
        EXPECT_EQ(m_window->Button1->text(), QStringLiteral("Onayla"));
        EXPECT_TRUE(m_window->Button1->isAccent());
        m_window->CheckBox1->setChecked(true);
        EXPECT_EQ(m_window->Button1->text(), QStringLiteral("İleri"));
        EXPECT_FALSE(m_window->Button1->isAccent());
        m_window->CheckBox1->setChecked(false);
        EXPECT_TRUE(m_window->Button1->isAccent());
    }));
}

// The risk warning must appear exactly when the new balance goes beyond the limit.
TEST_F(CariDetayTest, RiskWarningOnlyBeyondTheLimit) {
    struct Case {
        const char* amount;
        bool warns;
    };
    for (const Case& c : {Case{"100", false}, Case{"100.01", true}}) {
        SCOPED_TRACE(c.amount);
        addCard(QStringLiteral("RİSK ") + c.amount, QStringLiteral("1000"), QStringLiteral("900"));
        const int before = m_dm->T_Cari.totalCount();
        ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
            m_window->CurrencyEdit3->setValue(amount(c.amount));
            m_window->Onayla();
            if (c.warns) {
                EXPECT_EQ(m_window->panel(), Tfrm_CariDetay::Panel::Risk);
                EXPECT_EQ(m_window->RiskNewBalance->value(), amount("1000.01"));
                m_window->RiskHayir();
                EXPECT_EQ(m_window->panel(), Tfrm_CariDetay::Panel::Entry);
                EXPECT_EQ(m_window->caption(), QStringLiteral("Borç Ekle"));
            } else {
                EXPECT_FALSE(m_window->isVisible());
            }
        }));
        // A row is added only when the save went through, which happens in the case without a
        // warning.
        EXPECT_EQ(m_dm->T_Cari.totalCount(), before + (c.warns ? 0 : 1));
        if (!c.warns) {
            EXPECT_EQ(cardAmount(K::BAKIYE), amount("1000"));
        }
    }
}

// Quantity × unit price must fill the amount; a zero quantity must leave both fields empty.
TEST_F(CariDetayTest, QuantityCouplingAndZeroQuantity) {
    addCard(QStringLiteral("MİKTAR"), QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(openNew(QStringLiteral("A"), [&] {
        // ToggleQuantity flips the state, so it is called only when the quantity fields are
        // hidden.
        if (!m_window->quantityShown())
            m_window->ToggleQuantity();
        m_window->CurrencyEdit2->setValue(amount("4"));
        m_window->CurrencyEdit1->setFocus();
        // The quantity is typed as keys rather than set, so the amount is filled through the edit
        // path: 2.5 × 4 = 10 must appear in CurrencyEdit3.
        QTest::keyClicks(m_window->CurrencyEdit1, QStringLiteral("2,5"));
        EXPECT_EQ(m_window->CurrencyEdit3->value(), amount("10"));
        m_window->Onayla();
    }));
    const table::RecordId saved = m_dm->T_Cari.currentRecord();
    EXPECT_EQ(m_dm->T_Cari.amount(saved, C::MIKTAR), amount("2.5"));
    // The movement was opened as "A", and its 10 must land in the card's ALACAK field.
    EXPECT_EQ(cardAmount(K::ALACAK), amount("10"));

    ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
        // With the quantity empty, price 7 and amount 50 have nothing to couple with, so the saved
        // row must hold null MIKTAR and BFIYAT.
        m_window->CurrencyEdit1->setValue({});
        m_window->CurrencyEdit2->setValue(amount("7"));
        m_window->CurrencyEdit3->setValue(amount("50"));
        m_window->Onayla();
    }));
    ASSERT_TRUE(m_dm->T_Cari.locate(QStringLiteral("ID"), QVariant(m_window->movementId())));
    const table::RecordId row = m_dm->T_Cari.currentRecord();
    EXPECT_TRUE(m_dm->T_Cari.isNull(row, C::MIKTAR));
    EXPECT_TRUE(m_dm->T_Cari.isNull(row, C::BFIYAT));
    // The service got "miktar=0": reloading shows no quantity either.
    ASSERT_TRUE(m_dm->LoadCariMovements(m_dm->LoadedCariID));
    ASSERT_TRUE(m_dm->T_Cari.locate(QStringLiteral("ID"), QVariant(m_window->movementId())));
    EXPECT_LE(m_dm->T_Cari.amount(m_dm->T_Cari.currentRecord(), C::MIKTAR), Amount());
}

// Instalment rows must be sent from the reminder panel (entry panel hidden), be counted from the
// due date with month-end clamping, share the first number as TAKSITID and keep three decimals.
TEST_F(CariDetayTest, TwelveInstalmentsFromTheEndOfJanuary) {
    addCard(QStringLiteral("TAKSİT"), QStringLiteral("0"), QStringLiteral("0"));
    const QDate due(velor::core::Today().year() + 1, 1, 31);
    const int remindersBefore = m_dm->T_Hatirlatma.totalCount();
    // Answers yes to the single "Hatırlatma Oluşturulacak !" question that ReminderOnayla raises.
    m_msgs.then(Tfrm_Msg::Evet);
    ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
        m_window->CurrencyEdit3->setValue(amount("1000"));
        m_window->Edit4->setText(QStringLiteral("Satış"));
        m_window->CheckBox1->setChecked(true);
        EXPECT_EQ(m_window->Button1->text(), QStringLiteral("İleri"));
        m_window->Onayla();
        ASSERT_EQ(m_window->panel(), Tfrm_CariDetay::Panel::Reminder);
        m_window->DateTimeEdit3->setDate(due);
        m_window->ComboBox3->setEditText(QStringLiteral("12"));
        EXPECT_EQ(m_window->CurrencyEdit9->value(), amount("83.33"));
        m_window->ReminderOnayla();
    }));
    EXPECT_EQ(m_msgs.titles(), QStringList{QStringLiteral("Hatırlatma Oluşturulacak !")});
    ASSERT_EQ(m_window->reminderIds().size(), 12);
    EXPECT_EQ(m_dm->T_Hatirlatma.totalCount(), remindersBefore + 12);
    // The first reminder's ID is expected as TAKSITID on all twelve rows, with TAKSIT counting 1
    // to 12.
    const int first = m_window->reminderIds().first().toInt();
    table::RecordTable& r = m_dm->T_Hatirlatma;
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const int row = r.findRow(QStringLiteral("ID"), {m_window->reminderIds()[k - 1].toInt()});
        ASSERT_GE(row, 0);
        const table::RecordId id = r.recordAt(row);
        const QDate month = due.addMonths(k - 1);
        EXPECT_EQ(r.date(id, H::VADE), QDate(month.year(), month.month(), month.daysInMonth()));
        EXPECT_EQ(r.amount(id, H::TUTAR), amount("83.333"));
        EXPECT_EQ(r.integer(id, H::TAKSITID), first);
        EXPECT_EQ(r.integer(id, H::TAKSIT), k);
        EXPECT_EQ(r.integer(id, H::CARIDID), m_window->movementId());
        EXPECT_EQ(r.text(id, H::TUR), QStringLiteral("A"));
    }
    // The picker copy follows.
    EXPECT_GE(m_dm->X_Hatirlatma.findRow(QStringLiteral("ID"), {first}), 0);
}

// 250 instalments must ask first; 251 must be refused without a request.
TEST_F(CariDetayTest, InstalmentLimit) {
    addCard(QStringLiteral("SINIR"), QStringLiteral("0"), QStringLiteral("0"));
    // Declining the 250-instalment question must keep the window on the Reminder panel.
    m_msgs.then(Tfrm_Msg::Hayir);
    ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
        m_window->CurrencyEdit3->setValue(amount("10"));
        m_window->CheckBox1->setChecked(true);
        m_window->Onayla();
        m_window->DateTimeEdit3->setDate(velor::core::Today());
        m_window->ComboBox3->setEditText(QStringLiteral("250"));
        m_window->ReminderOnayla();
        EXPECT_EQ(m_window->panel(), Tfrm_CariDetay::Panel::Reminder);
        // LastRequestTime is cleared so that it stays invalid unless some request is sent. For 251
        // it must stay invalid, meaning the count is refused locally.
        m_dm->LastRequestTime = QDateTime();
        m_window->ComboBox3->setEditText(QStringLiteral("251"));
        m_window->ReminderOnayla();
        EXPECT_EQ(m_window->panel(), Tfrm_CariDetay::Panel::Reminder);
        EXPECT_FALSE(m_dm->LastRequestTime.isValid());
    }));
    // There are exactly two boxes: the question for 250 and the refusal for 251.
    EXPECT_EQ(m_msgs.titles(), (QStringList{QStringLiteral("Hatırlatma Oluşturulacak !"),
                                            QStringLiteral("Taksit Sayısı")}));
}

// Confirming before the code has arrived must not save with a placeholder code.
TEST_F(CariDetayTest, ConfirmWhileCodeIsFetched) {
    addCard(QStringLiteral("ERKEN"), QStringLiteral("0"), QStringLiteral("0"));
    const int before = m_dm->T_Cari.totalCount();
    ASSERT_TRUE(openNew(
        QStringLiteral("B"),
        [&] {
            // Runs while Edit1 still shows the fetching text, because waitForCode is false below.
            ASSERT_FALSE(m_window->codeArrived());
            EXPECT_EQ(m_window->Edit1->text(), QStringLiteral("İşlem No Alınıyor..."));
            m_window->Onayla();
        },
        false));
    // The only box is "Kod Yok", and no row is added.
    EXPECT_EQ(m_msgs.titles(), QStringList{QStringLiteral("Kod Yok")});
    EXPECT_EQ(m_dm->T_Cari.totalCount(), before);
}

// A change must send nothing when nothing changed, and must send a time-only change; a copy
// takes today's date and a fresh code.
TEST_F(CariDetayTest, ChangeCompareAndCopy) {
    addCard(QStringLiteral("DEĞİŞ"), QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
        m_window->DateTimeEdit1->setDate(QDate(2020, 5, 4));
        m_window->CurrencyEdit3->setValue(amount("12.5"));
        m_window->Onayla();
    }));
    const int did = m_window->movementId();
    const QString code = m_dm->T_Cari.text(m_dm->T_Cari.currentRecord(), C::KOD);
    ASSERT_TRUE(m_dm->T_Cari.locate(QStringLiteral("ID"), QVariant(did)));

    // With nothing changed, the edit must leave LastRequestTime invalid, showing that no request
    // was sent.
    m_dm->LastRequestTime = QDateTime();
    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenMovementForEdit(); }, [&] { m_window->Onayla(); }));
    EXPECT_FALSE(m_dm->LastRequestTime.isValid());

    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenMovementForEdit(); },
        [&] {
            // Only the time changes. This must still count as a change and send a request.
            m_window->DateTimeEdit2->setTime(QTime(23, 59, 58));
            m_window->Onayla();
        }));
    EXPECT_TRUE(m_dm->LastRequestTime.isValid());
    ASSERT_TRUE(m_dm->T_Cari.locate(QStringLiteral("ID"), QVariant(did)));
    EXPECT_EQ(m_dm->T_Cari.time(m_dm->T_Cari.currentRecord(), C::SAAT), QTime(23, 59, 58));
    // Reloading from the service checks that the new time was stored there as well as locally.
    ASSERT_TRUE(m_dm->LoadCariMovements(m_dm->LoadedCariID));
    ASSERT_TRUE(m_dm->T_Cari.locate(QStringLiteral("ID"), QVariant(did)));
    EXPECT_EQ(m_dm->T_Cari.time(m_dm->T_Cari.currentRecord(), C::SAAT), QTime(23, 59, 58));

    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenMovementCopy(); },
        [&] {
            EXPECT_EQ(m_window->caption(), QStringLiteral("Borç - Kopyala"));
            EXPECT_EQ(m_window->DateTimeEdit1->date(), velor::core::Today());
            // The copy must get a fresh code, NextCode of the saved one, rather than reuse it.
            EXPECT_EQ(m_window->Edit1->text(), NextCode(code));
            EXPECT_EQ(m_window->CurrencyEdit3->value(), amount("12.5"));
            // The reminder combo offers four entries, and index 3 must map to reminder code "G".
            EXPECT_EQ(m_window->ComboBox2->count(), 4);
            m_window->ComboBox2->setCurrentIndex(3);
            EXPECT_EQ(m_window->reminderCode(), QStringLiteral("G"));
        }));
}

// A failed save must keep the input and the window, and change nothing locally.
TEST_F(CariDetayTest, FailedSaveKeepsEverything) {
    addCard(QStringLiteral("KESİNTİ"), QStringLiteral("0"), QStringLiteral("0"));
    const int before = m_dm->T_Cari.totalCount();
    const Amount balance = cardAmount(K::BAKIYE);
    ASSERT_TRUE(openNew(QStringLiteral("B"), [&] {
        m_window->Edit4->setText(QStringLiteral("Kalsın"));
        m_window->CurrencyEdit3->setValue(amount("33"));
        // Stopping the server makes the save fail, which must raise "Bağlantı Kurulamadı" while
        // the window keeps its input, stays on the entry panel and is no longer busy.
        m_server->stop();
        m_window->Onayla();
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_FALSE(m_window->isBusy());
        EXPECT_EQ(m_window->panel(), Tfrm_CariDetay::Panel::Entry);
        EXPECT_EQ(m_window->Edit4->text(), QStringLiteral("Kalsın"));
        EXPECT_EQ(m_window->CurrencyEdit3->value(), amount("33"));
    }));
    EXPECT_EQ(m_msgs.titles(), QStringList{QStringLiteral("Bağlantı Kurulamadı")});
    EXPECT_EQ(m_dm->T_Cari.totalCount(), before);
    // Neither the row count nor the card balance may change after the failed save.
    EXPECT_EQ(cardAmount(K::BAKIYE), balance);
}

} // namespace
} // namespace velor::accounts::test
