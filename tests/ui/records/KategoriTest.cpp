// The category window over the real service, opened from the main window's menu.

#include "RecordsFixture.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace velor::records::test {
namespace {

namespace fld = velor::data::fld;

class KategoriTest : public RecordsTest {
protected:
    // Opens the window from "Kategori Tanımları" and runs `inside` once it shows; the window
    // is closed with Esc afterwards when still open.
    void withWindow(const std::function<void(Tfrm_Kategori*)>& inside) {
        QAction* entry = nullptr;
        for (QAction* a : m_main->ToolsMenu->actions()) {
            if (a->text() == QStringLiteral("Kategori Tanımları"))
                entry = a;
        }
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        ModalAnswerer answers(ModalAnswerer::Scope::AnyWindow);
        answers.then([inside](QWidget* modal) {
            auto* window = qobject_cast<Tfrm_Kategori*>(modal);
            ASSERT_NE(window, nullptr) << modal->objectName().toStdString();
            // Inside the action, the boxes the window opens are answered by m_inner.
            inside(window);
            if (window->isVisible() && window->editShown())
                window->Geri();
            if (window->isVisible())
                QTest::keyClick(window->DBGrid1, Qt::Key_Escape);
        });
        entry->trigger();
        EXPECT_EQ(answers.answered(), 1);
    }

    int kayitOf(int categoryId) const {
        const int row = m_dm->T_Kategori.findRow(u"ID", {categoryId});
        return row < 0
                   ? -1
                   : m_dm->T_Kategori.integer(m_dm->T_Kategori.recordAt(row), fld::Kategori::KAYIT);
    }
};

// Runs the window's step in a later turn of its event loop, so the boxes it opens are answered
// by a second answerer. A step that does not finish (a window the test did not expect) has its
// windows closed, so it never outlives the locals it uses.
void later(QWidget* window, const std::function<void()>& step, int boxes,
           QStringList* titles = nullptr) {
    ModalAnswerer inner(ModalAnswerer::Scope::MessageBoxes);
    for (int i = 0; i < boxes; ++i)
        inner.then(Tfrm_Msg::Tamam);
    bool done = false;
    // The step's own modal windows run their loops above this wait, so only a timer can close
    // what nobody answers.
    bool stuck = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        stuck = true;
        watchdog.setInterval(50);
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != window)
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    watchdog.start(10000);
    QTimer::singleShot(0, window, [&] {
        step();
        done = true;
    });
    EXPECT_TRUE(velor::test::WaitUntil([&] { return done; }, 60000));
    EXPECT_FALSE(stuck) << "the step opened a window nobody answered";
    if (titles)
        *titles = inner.titles();
}

// Guards the counts and the refusal: a category named by one passive card shows "Kayıt" 1 and
// is not deleted (no delete window); an unused one shows 0.
TEST_F(KategoriTest, CategoryInUseByAPassiveCardShowsOneAndIsRefused) {
    const int used = m_books->category(QStringLiteral("PASİFLER"));
    const int unused = m_books->category(QStringLiteral("BOŞ"));
    m_books->cari(QStringLiteral("PASİF HESAP"), used, 0);
    ASSERT_NO_FATAL_FAILURE(reload());

    QStringList titles;
    withWindow([&](Tfrm_Kategori* window) {
        EXPECT_EQ(kayitOf(used), 1);
        EXPECT_EQ(kayitOf(unused), 0);
        ASSERT_TRUE(m_dm->T_Kategori.locate(QStringLiteral("ID"), used));
        later(
            window, [window] { window->Sil(); }, 1, &titles);
    });
    EXPECT_EQ(titles, QStringList{QStringLiteral("Kayıt Tespit Edildi")});
    EXPECT_GE(m_dm->T_Kategori.findRow(u"ID", {used}), 0);
}

// Guards the no-change rule: renaming to the same name, or adding under the selected row's
// name, returns to the list without a request (the service is gone, so a request would show
// the connection message); an empty name is refused.
TEST_F(KategoriTest, SameNameSendsNothingAndAnEmptyNameIsRefused) {
    const int id = m_books->category(QStringLiteral("TOPTANCILAR"));
    ASSERT_NO_FATAL_FAILURE(reload());
    QStringList titles, emptyTitles;
    bool backOnList = false;
    withWindow([&](Tfrm_Kategori* window) {
        ASSERT_TRUE(m_dm->T_Kategori.locate(QStringLiteral("ID"), id));
        m_server.reset();
        later(
            window,
            [&] {
                window->Degistir();
                window->Edit1->setText(QStringLiteral(" TOPTANCILAR "));
                window->Onayla();
                const bool first = !window->editShown();
                window->Ekle();
                window->Edit1->setText(QStringLiteral("TOPTANCILAR"));
                window->Onayla();
                backOnList = first && !window->editShown();
            },
            0, &titles);
        later(
            window,
            [&] {
                window->Ekle();
                window->Edit1->setText(QStringLiteral("   "));
                window->Onayla();
            },
            1, &emptyTitles);
    });
    EXPECT_TRUE(backOnList);
    EXPECT_TRUE(titles.isEmpty()) << titles.join(u',').toStdString();
    EXPECT_EQ(emptyTitles, QStringList{QStringLiteral("Kategori Adı Yok")});
}

// Guards what follows a rename and a deletion once the window closes: the account list's
// category column shows the new name, its category box lists the categories as they are, and
// a box showing the deleted category is back on "Tümü" with the list showing every card.
TEST_F(KategoriTest, AccountListFollowsRenameAndDeletion) {
    const int renamed = m_books->category(QStringLiteral("BAYİLER"));
    const int deleted = m_books->category(QStringLiteral("SİLİNECEK"));
    const int cid = m_books->cari(QStringLiteral("BAYİ HESABI"), renamed);
    ASSERT_NO_FATAL_FAILURE(reload());
    // The box is filled when the list's quick controls reset; the test reloaded after that.
    FillCategoryCombo(m_page->CK_ComboBox1, QStringLiteral("Tümü"));
    SelectCategoryCombo(m_page->CK_ComboBox1, deleted);
    ASSERT_EQ(m_page->CK_ComboBox1->currentData().toInt(), deleted);
    ASSERT_EQ(m_dm->T_CariKart.rowCount(), 0);
    m_main->Settings.SilSifreSor = 1;

    withWindow([&](Tfrm_Kategori* window) {
        ASSERT_TRUE(m_dm->T_Kategori.locate(QStringLiteral("ID"), renamed));
        later(
            window,
            [&] {
                window->Degistir();
                window->Edit1->setText(QStringLiteral("BAYİLER VE ŞUBELER"));
                window->Onayla();
            },
            0);
        ASSERT_TRUE(m_dm->T_Kategori.locate(QStringLiteral("ID"), deleted));
        ModalAnswerer deleteWindow(ModalAnswerer::Scope::AnyWindow);
        deleteWindow.then(confirm(nullptr));
        later(
            window, [window] { window->Sil(); }, 0);
        EXPECT_EQ(deleteWindow.answered(), 1);
        EXPECT_EQ(m_dm->T_Kategori.findRow(u"ID", {deleted}), -1);
    });

    QComboBox* box = m_page->CK_ComboBox1;
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText(), QStringLiteral("Tümü"));
    EXPECT_EQ(box->findData(deleted), -1);
    EXPECT_EQ(box->itemText(box->findData(renamed)), QStringLiteral("BAYİLER VE ŞUBELER"));
    EXPECT_GE(m_dm->T_CariKart.rowCount(), 1);
    EXPECT_EQ(m_dm->T_CariKart.displayText(m_dm->CariCardRecord(cid), fld::CariKart::XKATEGORI),
              QStringLiteral("BAYİLER VE ŞUBELER"));
    // The service holds the new name and no longer the deleted category.
    ASSERT_TRUE(m_dm->LoadCategories());
    EXPECT_EQ(m_dm->T_Kategori.findRow(u"ID", {deleted}), -1);
    EXPECT_GE(m_dm->T_Kategori.findRow(u"KATEGORI", {QStringLiteral("BAYİLER VE ŞUBELER")}), 0);
}

// Guards adding: the new category is listed with "Kayıt" 0, and opening the window again
// after a card joined it counts that card.
TEST_F(KategoriTest, AddedCategoryIsCountedWhenTheWindowOpensAgain) {
    int added = 0;
    withWindow([&](Tfrm_Kategori* window) {
        later(
            window,
            [&] {
                window->Ekle();
                window->Edit1->setText(QStringLiteral("YENİ GRUP"));
                window->Onayla();
            },
            0);
        const int row = m_dm->T_Kategori.findRow(u"KATEGORI", {QStringLiteral("YENİ GRUP")});
        ASSERT_GE(row, 0);
        added = m_dm->T_Kategori.integer(m_dm->T_Kategori.recordAt(row), fld::Kategori::ID);
        EXPECT_EQ(kayitOf(added), 0);
    });
    ASSERT_GT(added, 0);
    EXPECT_GE(m_page->CK_ComboBox1->findData(added), 0);
    m_books->cari(QStringLiteral("GRUPTA"), added);
    ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
    withWindow([&](Tfrm_Kategori*) { EXPECT_EQ(kayitOf(added), 1); });
}

} // namespace
} // namespace velor::records::test
