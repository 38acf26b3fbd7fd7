// "Genel Ayarlar": the ten settings between Setting.ini, the main window and the combos.

#include "ui/shell/Ayarlar.h"

#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "tests/ui/shell/DialogFixture.h"
#include "ui/shell/TitleBar.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using velor::shell::GeneralSettings;
namespace fld = velor::data::fld;

namespace {

const QString Section = QStringLiteral("VELOR");

class AyarlarTest : public velor::test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_window = new Tfrm_Ayarlar(m_main.get()); // owned by the main window
    }
    void open() {
        m_window->show();
        ASSERT_TRUE(m_window->isVisible());
    }
    static void choose(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    Tfrm_Ayarlar* m_window = nullptr;
};

// Guards against "60 Dakika" stored as 60 (or 59 not read back as "60 Dakika").
TEST_F(AyarlarTest, SixtyMinutesIsStoredAs59AndShownAgain) {
    open();
    choose(m_window->OturumCombo, QStringLiteral("60 Dakika"));
    m_window->OnaylaButton->click();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Oturum"), 0), 59);
    EXPECT_EQ(m_main->Settings.Oturum, 59);

    open();
    EXPECT_EQ(m_window->OturumCombo->currentText(), u"60 Dakika");
}

struct ShownCase {
    const char* sirala;
    const char* field;     // item of the field combo, "" for none
    const char* direction; // item of the direction combo, "" for none
};

// Guards against a stored order selecting the wrong field or direction: every field, both
// directions, "ID" only as a whole name, and an order the window does not offer.
TEST_F(AyarlarTest, StoredOrderSelectsFieldAndDirection) {
    const ShownCase cases[] = {
        {"ID DESC", "İşlem Sırası", "Azalan"},
        {"ID ASC", "İşlem Sırası", "Artan"},
        {"KOD ASC", "Kod", "Artan"},
        {"OKOD DESC", "Özel Kod", "Azalan"},
        {"UNVAN ASC", "Unvan", "Artan"},
        {"YETKILI DESC", "Yetkili", "Azalan"},
        {"IL ASC", "İl", "Artan"},
        {"ILCE DESC", "İlçe", "Azalan"},
        {"STARIH DESC", "Son İşlem", "Azalan"},
        {"BORC ASC", "Borç", "Artan"},
        {"ALACAK DESC", "Alacak", "Azalan"},
        {"BAKIYE ASC", "Bakiye", "Artan"},
        {"KATEGORI ASC", "", "Artan"},
    };
    for (const ShownCase& c : cases) {
        m_main->Settings.Sirala = QString::fromUtf8(c.sirala);
        open();
        EXPECT_EQ(m_window->SiralaCombo->currentText(), QString::fromUtf8(c.field)) << c.sirala;
        EXPECT_EQ(m_window->SiralaYonCombo->currentText(), QString::fromUtf8(c.direction))
            << c.sirala;
        m_window->reject();
    }
}

// Guards against confirming an unchanged window changing any value (also one the combos
// cannot show, such as an idle time of 0).
TEST_F(AyarlarTest, ConfirmingWithoutChangesRewritesTheSameValues) {
    GeneralSettings s;
    s.Oturum = 0;
    s.Hatirlatma = 7;
    s.Sirala = QStringLiteral("ALACAK ASC");
    s.Sorgu = 5;
    s.FTSArama = 1;
    s.PasifHesap = 1;
    s.SilSifreSor = 1;
    s.OKodAciklama = 1;
    s.AltToplam = 1;
    m_main->Settings = s;
    open();
    QSignalSpy applied(velor::shell::GeneralSettingsNotifier::instance(),
                       &velor::shell::GeneralSettingsNotifier::settingsApplied);
    m_window->OnaylaButton->click();

    const GeneralSettings stored = GeneralSettings::Read(ini());
    for (const GeneralSettings& g : {stored, m_main->Settings}) {
        EXPECT_EQ(g.Oturum, 0);
        EXPECT_EQ(g.Hatirlatma, 7);
        EXPECT_EQ(g.Sirala, u"ALACAK ASC");
        EXPECT_EQ(g.Sorgu, 5);
        EXPECT_EQ(g.Kategori, 0);
        EXPECT_EQ(g.FTSArama, 1);
        EXPECT_EQ(g.PasifHesap, 1);
        EXPECT_EQ(g.SilSifreSor, 1);
        EXPECT_EQ(g.OKodAciklama, 1);
        EXPECT_EQ(g.AltToplam, 1);
    }
    EXPECT_EQ(ini().ReadSection(Section).size(), 10);
    ASSERT_EQ(applied.count(), 1);
}

// Guards against "Varsayılan Ayarlara Dön" storing at once, or setting other values than the
// program's defaults.
TEST_F(AyarlarTest, DefaultsFillTheCombosAndAreStoredOnlyOnOnayla) {
    GeneralSettings s;
    s.Oturum = 10;
    s.Hatirlatma = 9;
    s.Sirala = QStringLiteral("BAKIYE ASC");
    s.Sorgu = 7;
    s.FTSArama = 1;
    s.PasifHesap = 1;
    s.SilSifreSor = 1;
    s.OKodAciklama = 1;
    s.AltToplam = 1;
    m_main->Settings = s;
    open();
    m_window->VarsayilanButton->click();
    EXPECT_FALSE(ini().SectionExists(Section));
    EXPECT_EQ(m_window->OturumCombo->currentText(), u"30 Dakika");
    EXPECT_EQ(m_window->HatirlatmaCombo->currentText(), u"Vade günü hatırlat");
    EXPECT_EQ(m_window->SiralaCombo->currentText(), u"İşlem Sırası");
    EXPECT_EQ(m_window->SiralaYonCombo->currentText(), u"Azalan");
    EXPECT_EQ(m_window->SorguCombo->currentText(), u"Unvan ile Hızlı Ara");
    EXPECT_EQ(m_window->KategoriCombo->currentText(), u"Tümü");
    EXPECT_EQ(m_window->AltToplamCombo->currentText(),
              u"Cari, Banka ve Kasa işlemlerinde toplamları göster");

    m_window->OnaylaButton->click();
    const GeneralSettings stored = GeneralSettings::Read(ini());
    const GeneralSettings defaults;
    EXPECT_EQ(stored.Oturum, defaults.Oturum);
    EXPECT_EQ(stored.Hatirlatma, defaults.Hatirlatma);
    EXPECT_EQ(stored.Sirala, defaults.Sirala);
    EXPECT_EQ(stored.Sorgu, defaults.Sorgu);
    EXPECT_EQ(stored.Kategori, defaults.Kategori);
    EXPECT_EQ(stored.FTSArama, defaults.FTSArama);
    EXPECT_EQ(stored.PasifHesap, defaults.PasifHesap);
    EXPECT_EQ(stored.SilSifreSor, defaults.SilSifreSor);
    EXPECT_EQ(stored.OKodAciklama, defaults.OKodAciklama);
    EXPECT_EQ(stored.AltToplam, defaults.AltToplam);
}

// Guards against the notification button staying after the user turned reminders off.
TEST_F(AyarlarTest, NeverRemindHidesTheNotificationButtonAtOnce) {
    m_main->Settings.Hatirlatma = 1;
    m_main->TitleBar->NotificationButton->show();
    open();
    choose(m_window->HatirlatmaCombo, QStringLiteral("Asla hatırlatma"));
    m_window->OnaylaButton->click();
    EXPECT_TRUE(m_main->TitleBar->NotificationButton->isHidden());
    EXPECT_EQ(m_main->Settings.Hatirlatma, 0);
}

// Guards against the keys: Esc closes storing nothing, Ctrl+O confirms, Enter moves on.
TEST_F(AyarlarTest, KeysCloseConfirmAndMoveOn) {
    open();
    EXPECT_EQ(m_window->focusWidget(), static_cast<QWidget*>(m_window->KapatButton));
    choose(m_window->SorguCombo, QStringLiteral("Gsm ile Hızlı Ara"));
    QTest::keyClick(m_window->SorguCombo, Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(ini().SectionExists(Section));

    open();
    m_window->SorguCombo->setFocus();
    QTest::keyClick(m_window->SorguCombo, Qt::Key_Return);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_NE(m_window->focusWidget(), m_window->SorguCombo);
    choose(m_window->SorguCombo, QStringLiteral("Gsm ile Hızlı Ara"));
    QTest::keyClick(m_window->SorguCombo, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Sorgu"), -1), 4);
}

class AyarlarServiceTest : public velor::test::SignedInMainWindowTest {
protected:
    void SetUp() override {
        SignedInMainWindowTest::SetUp();
        // As the main window opens the company: the notes index first.
        ASSERT_TRUE(m_dm->LoadCompanies());
        ASSERT_TRUE(m_dm->LoadNotes());
        ASSERT_TRUE(m_dm->LoadReminders());
        ASSERT_TRUE(m_dm->LoadCategories());
        ASSERT_TRUE(m_dm->LoadCariCards(m_main->Settings.Sirala));
        m_window = new Tfrm_Ayarlar(m_main.get());
    }
    Tfrm_Ayarlar* m_window = nullptr;
};

// Guards against the category combo missing the company's categories or their IDs, and a new
// order not reaching the account cards (sorted, on their first row) and the screens' hook.
TEST_F(AyarlarServiceTest, CategoriesAndOrderComeFromAndGoToTheData) {
    velor::table::RecordTable& categories = m_dm->T_Kategori;
    ASSERT_GE(categories.rowCount(), 2);
    const auto second = categories.recordAt(1);
    m_main->Settings.Kategori = categories.integer(second, fld::Kategori::ID);
    m_window->show();
    EXPECT_EQ(m_window->KategoriCombo->count(), categories.rowCount() + 1);
    EXPECT_EQ(m_window->KategoriCombo->itemText(0), u"Tümü");
    EXPECT_EQ(m_window->KategoriCombo->currentText(),
              categories.text(second, fld::Kategori::KATEGORI));

    QSignalSpy applied(velor::shell::GeneralSettingsNotifier::instance(),
                       &velor::shell::GeneralSettingsNotifier::settingsApplied);
    m_window->SiralaCombo->setCurrentIndex(
        m_window->SiralaCombo->findText(QStringLiteral("Unvan")));
    m_window->SiralaYonCombo->setCurrentIndex(0); // "Artan"
    m_window->KategoriCombo->setCurrentIndex(0);
    m_window->OnaylaButton->click();

    EXPECT_EQ(ini().ReadString(QStringLiteral("VELOR"), QStringLiteral("Sirala")), u"UNVAN ASC");
    EXPECT_EQ(ini().ReadInteger(QStringLiteral("VELOR"), QStringLiteral("Kategori"), -1), 0);
    velor::table::RecordTable& cards = m_dm->T_CariKart;
    EXPECT_EQ(cards.indexFieldNames(), u"UNVAN ASC");
    ASSERT_GE(cards.rowCount(), 2);
    EXPECT_EQ(cards.current().integer(fld::CariKart::ID),
              cards.integer(cards.recordAt(0), fld::CariKart::ID));

    ASSERT_EQ(applied.count(), 1);
    const auto previous = applied.at(0).at(0).value<GeneralSettings>();
    const auto current = applied.at(0).at(1).value<GeneralSettings>();
    EXPECT_EQ(previous.Sirala, u"ID DESC");
    EXPECT_EQ(current.Sirala, u"UNVAN ASC");
    EXPECT_NE(previous.Kategori, 0);
    EXPECT_EQ(current.Kategori, 0);
}

} // namespace
