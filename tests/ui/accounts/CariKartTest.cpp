/*
 * Drives the account card editor through the Drive helper and checks what reaches the data
 * module's tables. Each test opens the window with OpenNewCard or OpenCardForEdit, fills its edits
 * and calls Onayla, while m_msgs answers message boxes in the order they were queued and records
 * their titles. Setting LastRequestTime to an invalid QDateTime before a step, then checking it
 * afterwards, shows whether that step sent a request. Notes are handled in a separate modal window
 * opened through OpenNotes.
 */
#include "EntryFixture.h"

#include "core/Clock.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/CurrencyEdit.h"
#include "ui/accounts/CariKart.h"
#include "ui/accounts/Notes.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace velor::accounts::test {
namespace {

namespace K = velor::data::fld::CariKart;
namespace H = velor::data::fld::Hatirlatma;

// A fresh editor window is built for each test and deleted in TearDown before EntryTest::TearDown
// runs.
class CariKartTest : public EntryTest {
protected:
    void TearDown() override {
        delete m_window;
        EntryTest::TearDown();
    }
    Tfrm_CariKart* m_window = new Tfrm_CariKart(nullptr);
    // Its scope limits the answering to message boxes; each then() queues the reply for the next
    // one.
    ModalAnswerer m_msgs{ModalAnswerer::Scope::MessageBoxes};
};

// The opening balance must become a debit or a credit of the new card, titles and currency
// codes must be stored in Turkish upper case, and the card must reach the picker copy.
TEST_F(CariKartTest, NewCardWithOpeningBalance) {
    struct Case {
        const char* balance;
        const char* debit;
        const char* credit;
        const char* question;
    };
    // A positive balance becomes a debit and a negative one a credit of its absolute value: 1500
    // gives debit 1500, credit 0, and -200 gives debit 0, credit 200, with BAKIYE keeping the
    // signed value.
    for (const Case& c : {Case{"1500", "1500", "0", "Borç Eklenecek"},
                          Case{"-200", "0", "200", "Alacak Eklenecek"}}) {
        SCOPED_TRACE(c.balance);
        // Clearing the recorded titles means titles() holds only this case's questions; Evet
        // confirms the balance question so the save goes on.
        m_msgs.seen.clear();
        m_msgs.then(Tfrm_Msg::Evet);
        // The lower-case "istanbul" must come back as "İSTANBUL", with a dotted capital I, which
        // plain upper-casing would not give.
        const QString title = QStringLiteral("istanbul ") + c.balance;
        ASSERT_TRUE(Drive(
            m_window, [&] { m_window->OpenNewCard(); },
            [&] {
                EXPECT_EQ(m_window->Edit1->text(), m_window->suggestedCode());
                m_window->Edit3->setText(title);
                // The typed "usdx" is expected to be stored as "USD", so it is upper-cased and no
                // longer than three characters.
                m_window->ComboBox2->setEditText(QStringLiteral("usdx"));
                m_window->CurrencyEdit2->setValue(*Amount::parse(c.balance));
                m_window->Onayla();
                // The window hides only after a successful save.
                EXPECT_FALSE(m_window->isVisible());
            }));
        EXPECT_EQ(m_msgs.titles(), QStringList{QString::fromUtf8(c.question)});
        ASSERT_GT(m_window->savedId(), 0);
        table::RecordTable& t = m_dm->T_CariKart;
        const int row = t.findRow(QStringLiteral("ID"), {m_window->savedId()});
        ASSERT_GE(row, 0);
        const table::RecordId id = t.recordAt(row);
        EXPECT_EQ(t.text(id, K::UNVAN), TurkishCase(title, 1));
        EXPECT_TRUE(t.text(id, K::UNVAN).startsWith(QStringLiteral("İSTANBUL")));
        EXPECT_EQ(t.text(id, K::PBIRIM), QStringLiteral("USD"));
        EXPECT_EQ(t.amount(id, K::BORC), *Amount::parse(c.debit));
        EXPECT_EQ(t.amount(id, K::ALACAK), *Amount::parse(c.credit));
        EXPECT_EQ(t.amount(id, K::BAKIYE), *Amount::parse(c.balance));
        // The new card must also be found in X_CariKart.
        EXPECT_GE(m_dm->X_CariKart.findRow(QStringLiteral("ID"), {m_window->savedId()}), 0);
    }
    // The service holds the same balance.
    const int last = m_window->savedId();
    // Reloading from the service and finding the second case's card again shows the stored balance
    // is -200, not just the value in the local table.
    ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
    const int row = m_dm->T_CariKart.findRow(QStringLiteral("ID"), {last});
    ASSERT_GE(row, 0);
    EXPECT_EQ(m_dm->T_CariKart.amount(m_dm->T_CariKart.recordAt(row), K::BAKIYE),
              *Amount::parse("-200"));
}

// Answering "no" to the opening balance question must send nothing.
TEST_F(CariKartTest, RefusedOpeningBalanceSendsNothing) {
    const int before = m_dm->T_CariKart.totalCount();
    m_msgs.then(Tfrm_Msg::Hayir);
    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenNewCard(); },
        [&] {
            m_window->ComboBox2->setEditText(QStringLiteral("TL"));
            m_window->Edit3->setText(QStringLiteral("VAZGEÇ"));
            m_window->CurrencyEdit2->setValue(*Amount::parse("10"));
            // LastRequestTime stays invalid after Onayla, so refusing the question sends nothing
            // and leaves the window open.
            m_dm->LastRequestTime = QDateTime();
            m_window->Onayla();
            EXPECT_TRUE(m_window->isVisible());
            EXPECT_FALSE(m_dm->LastRequestTime.isValid());
        }));
    EXPECT_EQ(m_msgs.titles(), QStringList{QStringLiteral("Borç Eklenecek")});
    EXPECT_EQ(m_dm->T_CariKart.totalCount(), before);
}

// An untouched card must close without a request; a renamed one must rename its reminders.
TEST_F(CariKartTest, ChangeComparesAndRenamesReminders) {
    // The reminder row carries the card's id in CID and its old title, so the rename can be
    // checked against it.
    const int id = addCard(QStringLiteral("ESKİ AD"), QStringLiteral("0"), QStringLiteral("0"));
    table::RecordTable& r = m_dm->T_Hatirlatma;
    r.append();
    r.field(H::ID).setInteger(999001);
    r.field(H::CID).setInteger(id);
    r.field(H::UNVAN).setString(QStringLiteral("ESKİ AD"));
    r.field(H::VADE).setDate(velor::core::Today());
    r.post();
    // The editor offers only existing categories.
    m_dm->T_CariKart.edit();
    m_dm->T_CariKart.field(K::KID).setInteger(
        m_dm->T_Kategori.integer(m_dm->T_Kategori.allRecords().front(), 0));
    m_dm->T_CariKart.post();

    // Opening the card and confirming it without any change must not send a request.
    m_dm->LastRequestTime = QDateTime();
    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenCardForEdit(); }, [&] { m_window->Onayla(); }));
    EXPECT_FALSE(m_dm->LastRequestTime.isValid());

    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenCardForEdit(); },
        [&] {
            // Typed in lower case, the title must be stored as "YENİ AD" on both the card and its
            // reminder.
            m_window->Edit3->setText(QStringLiteral("yeni ad"));
            m_window->Onayla();
            EXPECT_FALSE(m_window->isVisible());
        }));
    EXPECT_TRUE(m_dm->LastRequestTime.isValid());
    const int row = r.findRow(QStringLiteral("ID"), {999001});
    ASSERT_GE(row, 0);
    EXPECT_EQ(r.text(r.recordAt(row), H::UNVAN), QStringLiteral("YENİ AD"));
    EXPECT_EQ(m_dm->T_CariKart.text(m_dm->T_CariKart.currentRecord(), K::UNVAN),
              QStringLiteral("YENİ AD"));
}

// A code taken by another card must ask before saving.
TEST_F(CariKartTest, DuplicateCodeAsks) {
    addCard(QStringLiteral("İLK"), QStringLiteral("0"), QStringLiteral("0"));
    const QString taken = m_dm->T_CariKart.text(m_dm->T_CariKart.currentRecord(), K::KOD);
    // Hayir answers the "Dikkat !" warning, so the save stops and the window stays open.
    m_msgs.then(Tfrm_Msg::Hayir);
    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenNewCard(); },
        [&] {
            m_window->ComboBox2->setEditText(QStringLiteral("TL"));
            // The lower-case form of an existing code still counts as taken.
            m_window->Edit1->setText(taken.toLower());
            m_window->Edit3->setText(QStringLiteral("İKİNCİ"));
            m_window->Onayla();
            EXPECT_TRUE(m_window->isVisible());
        }));
    EXPECT_EQ(m_msgs.titles(), QStringList{QStringLiteral("Dikkat !")});
}

// A note on a card must be saved, fetched again, and removed when emptied, with the index
// and the card's flag in step.
TEST_F(CariKartTest, NotesSaveFetchAndRemove) {
    const int id = addCard(QStringLiteral("NOTLU"), QStringLiteral("0"), QStringLiteral("0"));
    // flag reads the card's NOTE field; hasIndexRow looks for a T_Notlar row keyed by the card id
    // and "CK".
    auto flag = [&] {
        return m_dm->T_CariKart.integer(m_dm->T_CariKart.currentRecord(), K::NOTE);
    };
    auto hasIndexRow = [&] {
        return m_dm->T_Notlar.findRow(QStringLiteral("DEPID;DEP"), {id, QStringLiteral("CK")}) >= 0;
    };
    // Each run opens the notes window for this card and waits until it is no longer busy before
    // acting.
    auto runNotes = [&](const std::function<void(Tfrm_Notes*)>& inside) {
        return velor::test::DriveModal<Tfrm_Notes>(
            [&] { OpenNotes(nullptr, id, QStringLiteral("CK")); }, inside,
            velor::test::NotBusy<Tfrm_Notes>);
    };
    m_dm->LastRequestTime = QDateTime();
    ASSERT_TRUE(runNotes([&](Tfrm_Notes* w) {
        // A card without a note opens in mode "E", and no request has been sent by then.
        EXPECT_EQ(w->mode(), QStringLiteral("E"));
        EXPECT_FALSE(m_dm->LastRequestTime.isValid());
        // Leading spaces and the trailing newline must be trimmed: the next opening shows "ilk
        // not".
        w->Memo1->setPlainText(QStringLiteral("  ilk not\n"));
        w->Onayla();
    }));
    EXPECT_TRUE(hasIndexRow());
    EXPECT_EQ(flag(), 1);
    ASSERT_TRUE(runNotes([&](Tfrm_Notes* w) {
        EXPECT_EQ(w->mode(), QStringLiteral("D"));
        EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("ilk not"));
        // Emptying the note and confirming must remove both the index row and the card's flag.
        w->Memo1->clear();
        w->Onayla();
    }));
    EXPECT_FALSE(hasIndexRow());
    EXPECT_EQ(flag(), 0);
    // The notes window is still alive after DriveModal returns and is deleted here.
    delete frm_Notes.data();
}

} // namespace
} // namespace velor::accounts::test
