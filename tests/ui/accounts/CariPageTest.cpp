// The account page on the shared list library: what its windows refresh after a save, its
// commands and the rows it keeps on screen.

#include "AccountsFixture.h"
#include "EntryFixture.h"

#include "ui/accounts/CariAra.h"
#include "ui/accounts/CariDetay.h"
#include "ui/accounts/CariDetay2.h"
#include "ui/accounts/FormData.h"
#include "ui/accounts/Notes.h"
#include "ui/lists/AddMenu.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListParts.h"
#include "ui/shell/DateTime.h"
#include "ui/shell/GridSetting.h"

#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using velor::Amount;
using velor::accounts::test::AccountsTest;
using velor::accounts::test::ModalAnswerer;
namespace C = velor::data::fld::Cari;
namespace K = velor::data::fld::CariKart;

class CariPageTest : public AccountsTest {
protected:
    void TearDown() override {
        delete frm_CariDetay.data();
        delete frm_Notes.data();
        AccountsTest::TearDown();
    }
    // Saves a new movement of `kind` for `amount` through the entry window opened by the page.
    void saveMovement(Tfrm_Cari& f, const QString& kind, const char* amount) {
        EXPECT_TRUE(velor::test::DriveModal<Tfrm_CariDetay>(
            [&] { f.OpenMovementEntry(kind); },
            [&](Tfrm_CariDetay* w) {
                w->CurrencyEdit3->setValue(
                    Amount::fromDouble(QString::fromLatin1(amount).toDouble()));
                w->Onayla();
            },
            velor::test::CodeArrived<Tfrm_CariDetay>));
    }
};

// Guards against amounts in the movement grid dropping the currency of their display format.
TEST_F(CariPageTest, MovementAmountsShowTheirCurrency) {
    const int cid = addCard(QStringLiteral("PARA BİRİMİ"));
    addMovement(cid, QDate::currentDate(), QStringLiteral("B"), 450);
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    auto& t = m_dm->T_Cari;
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.displayText(t.recordAt(0), C::XTUTAR), QStringLiteral("450,00 TL"));
    EXPECT_EQ(t.displayText(t.recordAt(0), C::XBAKIYE), QStringLiteral("450,00 TL"));
}

// Guards against a saved movement leaving the old balance at the top of the view, and against
// the card list losing its filter when the account is not its current row.
TEST_F(CariPageTest, SavedMovementUpdatesTheHeaderAndKeepsTheCardFilter) {
    const int cid = addCard(QStringLiteral("BAŞLIK HESABI"), 0, 1, QStringLiteral("BH1"));
    addCard(QStringLiteral("DİĞER HESAP"), 0, 1, QStringLiteral("DH1"));
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    EXPECT_EQ(f.CH_LabelBakiye->text(), QStringLiteral("0,00 TL"));
    // The card list now shows only the other account.
    f.CK_Edit1->setText(QStringLiteral("DİĞER"));
    f.FilterCards();
    auto& cards = m_dm->T_CariKart;
    ASSERT_EQ(cards.rowCount(), 1);

    saveMovement(f, QStringLiteral("B"), "75");
    EXPECT_EQ(f.CH_LabelBakiye->text(), QStringLiteral("75,00 TL"));
    EXPECT_EQ(f.CH_PanelTotal->BalanceValue->text(), QStringLiteral("75,00 TL"));
    EXPECT_EQ(cards.amount(m_dm->CariCardRecord(cid), K::BAKIYE), Amount::fromDouble(75));
    EXPECT_TRUE(cards.isFiltered());
    EXPECT_EQ(cards.rowCount(), 1);
    EXPECT_EQ(cards.current().text(K::UNVAN), QStringLiteral("DİĞER HESAP"));
    EXPECT_EQ(f.CH_LabelKayit->text(), QStringLiteral("1 / 1"));
}

// Guards against the notes button of the movements view not following the account's note.
TEST_F(CariPageTest, NotesButtonFollowsTheAccountsNote) {
    const int cid = addCard(QStringLiteral("NOTLU HESAP"));
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    EXPECT_FALSE(f.CH_Button8->isChecked());
    // Writes the note once the window has fetched the one there is, and confirms it.
    auto writeNote = [&f](const QString& text) {
        return velor::test::DriveModal<Tfrm_Notes>([&] { f.CH_Button8->click(); },
                                                   [&](Tfrm_Notes* notes) {
                                                       notes->Memo1->setPlainText(text);
                                                       notes->Button1->click();
                                                   },
                                                   velor::test::NotBusy<Tfrm_Notes>);
    };
    ASSERT_TRUE(writeNote(QStringLiteral("Ödeme her ayın beşinde.")));
    EXPECT_TRUE(f.CH_Button8->isChecked());
    EXPECT_EQ(m_dm->T_CariKart.integer(m_dm->CariCardRecord(cid), K::NOTE), 1);
    ASSERT_TRUE(writeNote(QString()));
    EXPECT_FALSE(f.CH_Button8->isChecked());
    EXPECT_EQ(m_dm->T_CariKart.integer(m_dm->CariCardRecord(cid), K::NOTE), 0);
}

// Guards against "Ayrıntılar" being disabled on either grid.
TEST_F(CariPageTest, DetailsOpenTheColumnWindowOnBothGrids) {
    const int cid = addCard(QStringLiteral("AYRINTI"));
    reloadCards();
    Tfrm_Cari& f = frame();
    QStringList opened;
    auto record = [&opened](QWidget* modal) {
        if (auto* w = qobject_cast<Tfrm_GridSetting*>(modal))
            opened << w->objectName();
        modal->close();
    };
    ModalAnswerer answers;
    answers.then(record);
    EXPECT_TRUE(f.cardCommands()->run(QStringLiteral("PCKAyrintilar")));
    f.OpenAccountMovements(cid);
    ASSERT_TRUE(f.movementsShown());
    answers.then(record);
    EXPECT_TRUE(f.movementCommands()->isAvailable(QStringLiteral("PCHAyrintilar")));
    EXPECT_TRUE(f.movementCommands()->run(QStringLiteral("PCHAyrintilar")));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(answers.unexpected, 0);
}

// Guards the collection and payment commands: the add menu rows, F10 and F12 open the window
// on the chooser of their set, and editing or copying such a row is offered.
TEST_F(CariPageTest, CollectionAndPaymentCommandsOpenTheirWindow) {
    const int cid = addCard(QStringLiteral("TAHSİLAT"));
    addMovement(cid, QDate::currentDate(), QStringLiteral("T"), 20);
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    ASSERT_TRUE(f.movementIsCurrent());
    auto* commands = f.movementCommands();
    for (const char* id : {"AddTUV", "AddOPR", "PCHDegistir", "PCHKopyala", "AddB", "PCHNotlar"})
        EXPECT_TRUE(commands->isAvailable(QString::fromLatin1(id))) << id;
    using velor::shell::ScreenCommand;
    for (const auto& [command, set] : {std::pair{ScreenCommand::NewMovementF10, "TUV"},
                                       std::pair{ScreenCommand::NewMovementF12, "OPR"}}) {
        QString kind;
        EXPECT_TRUE(
            velor::test::DriveModal<Tfrm_CariDetay2>([&] { f.HandleScreenCommand(command); },
                                                     [&](Tfrm_CariDetay2* w) {
                                                         kind = w->kind();
                                                         w->reject();
                                                     }));
        EXPECT_EQ(kind, QString::fromLatin1(set));
    }
    delete frm_CariDetay2.data(); // made without a main window to own it
    f.CH_Button4->click();
    Tfrm_CMenu* menu = f.addMenu();
    ASSERT_TRUE(menu->isVisible());
    QStringList enabled;
    for (QPushButton* b : menu->Buttons)
        enabled << (b->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"));
    EXPECT_EQ(enabled.join(QString()), QStringLiteral("++++++"));
    menu->close();
}

// Guards against a local refresh putting only the record number back, so the grid scrolls.
TEST_F(CariPageTest, RefreshKeepsTheSameRowsOnScreen) {
    const int cid = addCard(QStringLiteral("ÇOK HAREKETLİ"));
    const QDate first(2025, 1, 1);
    for (int i = 0; i < 60; ++i)
        addMovement(cid, first.addDays(i), QStringLiteral("B"), 10 + i);
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    velor::widgets::DBGrid* grid = f.CH_DBGrid;
    auto& t = m_dm->T_Cari;
    t.setRecNo(20);
    QCoreApplication::processEvents();
    grid->scrollTo(grid->model()->index(15, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const int top = grid->rowAt(0);
    ASSERT_GT(top, 0);
    ASSERT_EQ(t.recNo(), 20);
    f.RefreshMovements(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.recNo(), 20);
    EXPECT_EQ(grid->rowAt(0), top);
}

// Guards against a menu item missing from either list's menu, or standing in another order.
TEST_F(CariPageTest, MenusHoldEveryCommandInOrder) {
    Tfrm_Cari& f = frame();
    auto captions = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out.join(u'|');
    };
    EXPECT_EQ(captions(f.CK_PopupMenu2),
              QStringLiteral("Hesap Hareketleri|-|Notlar|Hatırlatmalar|-|Yenile|Hızlı Ara|"
                             "Detaylı Ara|-|Cari Kart Ekle|Cari Kart Değiştir|Cari Kart Sil|-|"
                             "Listeyi Topla|Listeyi Yazdır|Ayrıntılar|İşaretle"));
    EXPECT_EQ(captions(f.CH_PopupMenu2),
              QStringLiteral("Ekle|Değiştir|Kopyala|Sil|-|Notlar|Hatırlatmalar|Kart Bilgileri|-|"
                             "Yenile|Hızlı Ara|Detaylı Ara|-|Listeyi Topla|Listeyi Yazdır|"
                             "Ayrıntılar|İşaretle|-|Geri"));
    // The page keys reach the same commands: F5 reloads the card list.
    EXPECT_TRUE(f.cardCommands()->isAvailable(QStringLiteral("PCKYenile")));
}

// Guards against the menu naming the key "Return" where the program says "( Enter )".
TEST_F(CariPageTest, MenuNamesTheEnterKey) {
    Tfrm_Cari& f = frame();
    QAction* open = f.cardCommands()->action(QStringLiteral("PCKHareketler"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Hesap Hareketleri"));
    EXPECT_EQ(open->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Enter"));
    EXPECT_EQ(f.CK_Button8->toolTip(), QStringLiteral("Hesap Hareketleri ( Enter )"));
}

// Guards the movement search window: Ctrl+A searches from an edit (not "select all"), the code
// and description boxes offer quick texts and the date buttons open the date picker.
TEST_F(CariPageTest, MovementSearchKeysQuickTextsAndDates) {
    const int cid = addCard(QStringLiteral("ARAMA"));
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    ModalAnswerer answers;
    bool checked = false;
    answers.then([&](QWidget* modal) {
        auto* w = qobject_cast<Tfrm_CariAra*>(modal);
        ASSERT_NE(w, nullptr);
        checked = true;
        EXPECT_NE(w->Edit2->rightButtonAction(), nullptr);
        EXPECT_NE(w->Edit3->rightButtonAction(), nullptr);
        w->DateTimeEdit1->rightButtonAction()->trigger();
        QCoreApplication::processEvents();
        bool picker = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            picker = picker || (qobject_cast<Tfrm_DateTime*>(top) && top->isVisible());
        EXPECT_TRUE(picker);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<Tfrm_DateTime*>(top))
                top->close();
        w->Edit3->setFocus();
        w->Edit3->setText(QStringLiteral("kira"));
        QTest::keyClick(w->Edit3, Qt::Key_A, Qt::ControlModifier);
    });
    f.OpenMovementSearch();
    EXPECT_TRUE(checked);
    EXPECT_EQ(f.SearchCriteria[velor::accounts::SlotAciklama], QStringLiteral("kira"));
    EXPECT_TRUE(f.CH_DButton1->isVisible());
    EXPECT_EQ(answers.unexpected, 0);
}

} // namespace
