/*
 * Tests for the company window in its two modes, chosen by OpenFirma's second argument: 0 opens
 * the management list, a company id opens the editor for that company alone. Each test starts
 * signed in to the demo company, may add companies straight to the database and reload T_Firma
 * with DM->LoadCompanies, then drives the modal window through openFirma or Drive, whose callback
 * runs while the modal loop is open. Afterwards it checks the local table, the service's row
 * through stored(), and the main window's fields and menu. Message boxes are answered in queued
 * order by a ModalAnswerer, and an unchanged DM->LastRequestTime shows that no request was sent.
 */
#include "CompanyFixture.h"

#include "core/CommonUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "support/Wait.h"
#include "ui/company/Firma.h"
#include "ui/company/FirmaBilgi.h"
#include "ui/records/Sil.h"
#include "ui/shell/TitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace velor::company::test {
namespace {

using velor::test::WaitUntil;

// Every item text in index order; an empty combo gives an empty list, which lets a test compare a
// whole year range in one check.
QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Fixture whose tests all begin signed in with the demo company open, so m_demoId is set before
// any test body runs.
class FirmaTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        // Stops SetUp on a failed sign-in, since every test relies on m_demoId and the opened demo
        // company.
        ASSERT_NO_FATAL_FAILURE(signInToDemo());
    }

    // Opens the company window (0: management) and runs `inside` on it.
    // Opens the company window (0: management) and runs `inside` on it; `boxes` answer the
    // message boxes it shows meanwhile.
    int openFirma(int companyId, std::function<void(Tfrm_Firma&)> inside, ModalAnswerer& answerer,
                  std::initializer_list<Tfrm_Msg::Result> boxes = {}) {
        // The answers are queued before the window opens, so each box shown inside the modal loop
        // takes the next one in order; the answerer outlives the call so that titles() and
        // unexpected can be checked afterwards.
        for (const Tfrm_Msg::Result box : boxes)
            answerer.then(box);
        // Stays -1 unless OpenFirma returns a value; tests compare the result with
        // QDialog::Accepted or QDialog::Rejected.
        int result = -1;
        // OpenFirma runs the modal loop inside `open`, so its result arrives only after `inside`
        // has run and the window has closed.
        EXPECT_TRUE(Drive<Tfrm_Firma>([&] { result = OpenFirma(m_main.get(), companyId); },
                                      std::move(inside)))
            << "the company window did not open";
        return result;
    }
    // The editor of `companyId` from the list.
    static void edit(Tfrm_Firma& w, std::int64_t companyId) {
        // DegistirClick edits the current T_Firma row, so the record is located first; reaching
        // EditorPage confirms that the click took effect.
        ASSERT_TRUE(DM->T_Firma.locate(QStringLiteral("ID"), QVariant(qlonglong(companyId))));
        w.DegistirClick();
        ASSERT_EQ(w.page(), Tfrm_Firma::EditorPage);
    }
};

// Guards against the two modes starting on the wrong page or with the wrong captions.
TEST_F(FirmaTest, ManagementModeStartsOnTheListAndSingleModeOnTheEditor) {
    // The third argument ties the 2025 company to the demo company, so the list shows it as
    // "Devredildi"; setting durum to 0 makes the 2024 one "Pasif".
    const std::int64_t old = addCompany(QStringLiteral("ESKİ DÖNEM"), 2025, m_demoId);
    const std::int64_t passive = addCompany(QStringLiteral("PASİF FİRMA"), 2024);
    sql("UPDATE company SET durum = ?1 WHERE id = ?2", 0, passive);
    // Reloading brings the rows added straight to the database into T_Firma; the demo company is
    // then opened again after the reload.
    ASSERT_TRUE(DM->LoadCompanies());
    ASSERT_TRUE(m_main->OpenCompany(int(m_demoId)));

    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    // F2 on the main window opens management mode; the openFirma call further down opens
    // single-company mode for the same company.
    EXPECT_TRUE(Drive<Tfrm_Firma>(
        [&] { QTest::keyClick(m_main.get(), Qt::Key_F2); },
        [&](Tfrm_Firma& w) {
            EXPECT_EQ(w.caption(), QStringLiteral("Firma Yönetimi"));
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
            EXPECT_EQ(w.Button7->text(), QStringLiteral("Geri"));
            // Three rows: the demo, carried-over and passive companies, so management lists
            // passive and carried-over periods as well.
            EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3);
            EXPECT_EQ(DM->T_Firma.integer(DM->T_Firma.currentRecord(), F::ID), m_demoId);
            EXPECT_EQ(DM->T_Firma.text(recordOf(old), F::XDURUM), QStringLiteral("Devredildi"));
            EXPECT_EQ(DM->T_Firma.text(recordOf(passive), F::XDURUM), QStringLiteral("Pasif"));
            EXPECT_EQ(w.focusWidget(), w.DBGrid1);
            // Ctrl+D opens the editor and Ctrl+G returns to the list; Esc on the grid then closes
            // the window.
            QTest::keyClick(w.DBGrid1, Qt::Key_D, Qt::ControlModifier);
            EXPECT_EQ(w.page(), Tfrm_Firma::EditorPage);
            QTest::keyClick(w.Edit1, Qt::Key_G, Qt::ControlModifier);
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
            QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        }));

    // In single mode Button7 reads "Kapat" and holds the focus, the active/passive tick is hidden,
    // and closing returns Rejected.
    EXPECT_EQ(openFirma(
                  int(m_demoId),
                  [&](Tfrm_Firma& w) {
                      EXPECT_EQ(w.caption(), QStringLiteral("Firma Bilgileri"));
                      EXPECT_EQ(w.page(), Tfrm_Firma::EditorPage);
                      EXPECT_EQ(w.Button7->text(), QStringLiteral("Kapat"));
                      EXPECT_EQ(w.Button7->toolTip(), QStringLiteral("Kapat ( Esc )"));
                      EXPECT_EQ(w.focusWidget(), w.Button7);
                      EXPECT_EQ(w.Edit1->text(), DemoTitle);
                      EXPECT_FALSE(w.CheckBox1->isVisible());
                      w.Button7Click();
                  },
                  answerer),
              QDialog::Rejected);
}

// Guards against a request for a record nobody changed.
TEST_F(FirmaTest, ChangingNothingSendsNothing) {
    // Stays equal only if neither the management save nor the single-mode save posted a request
    // for the untouched record.
    const QDateTime before = DM->LastRequestTime;
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            edit(w, m_demoId);
            // An unchanged save in management mode returns to the list and keeps the window open;
            // in single mode the same click closes the window with Rejected.
            w.OnaylaClick();
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
            EXPECT_TRUE(w.isVisible());
        },
        answerer);
    EXPECT_EQ(openFirma(
                  int(m_demoId), [](Tfrm_Firma& w) { w.OnaylaClick(); }, answerer),
              QDialog::Rejected);
    EXPECT_EQ(DM->LastRequestTime, before);
}

// Guards against the title stored in the case it was typed in (or the other fields upper-cased),
// and against untrimmed texts.
TEST_F(FirmaTest, TitleIsStoredInTurkishUpperCaseOtherFieldsAsTyped) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            edit(w, m_demoId);
            // Worked case: the spaces are trimmed, Turkish upper-casing turns "iğdır" into "İĞDIR"
            // and "ısparta" into "ISPARTA", and the single quotes come back as double quotes in
            // the stored title below.
            w.Edit1->setText(QStringLiteral("  yeni iğdır ısparta 'şirketi'  "));
            w.Edit2->setText(QStringLiteral(" ahmet yılmaz "));
            w.Edit11->setText(QStringLiteral("Info@Firma.com.tr"));
            w.Edit6->setText(QStringLiteral("istiklal cad. no:1"));
            w.OnaylaClick();
            // The editor keeps the trimmed text in the case it was typed; only the stored value is
            // upper-cased.
            EXPECT_EQ(w.Edit1->text(), QStringLiteral("yeni iğdır ısparta 'şirketi'"));
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
        },
        answerer);
    EXPECT_EQ(answerer.unexpected, 0);
    const QString title = QStringLiteral("YENİ İĞDIR ISPARTA \"ŞİRKETİ\"");
    EXPECT_EQ(stored(m_demoId, "unvan"), title);
    // The other fields are trimmed but keep their case, e.g. " ahmet yılmaz " is stored as "ahmet
    // yılmaz".
    EXPECT_EQ(stored(m_demoId, "yetkili"), QStringLiteral("ahmet yılmaz"));
    EXPECT_EQ(stored(m_demoId, "eposta"), QStringLiteral("Info@Firma.com.tr"));
    EXPECT_EQ(stored(m_demoId, "adres"), QStringLiteral("istiklal cad. no:1"));
    // The local row must match the service straight after the save, without a reload.
    const velor::table::RecordId row = recordOf(m_demoId);
    EXPECT_EQ(DM->T_Firma.text(row, F::UNVAN), title);
    EXPECT_EQ(DM->T_Firma.text(row, F::YETKILI), QStringLiteral("ahmet yılmaz"));
}

// Guards against a period box of the wrong years and a changed period left at its old place
// in the period-sorted list.
TEST_F(FirmaTest, PeriodBoxOffersTwoBackTenAheadAndAChangedPeriodMovesTheRecord) {
    // Period 2025 puts the new company after the demo's 2026 in the period-sorted table; moving it
    // to 2027 must bring it up to row 0.
    const std::int64_t second = addCompany(QStringLiteral("İKİNCİ FİRMA"), 2025);
    ASSERT_TRUE(DM->LoadCompanies());
    ASSERT_EQ(DM->T_Firma.integer(DM->T_Firma.recordAt(1), F::ID), second);
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            edit(w, second);
            // The list runs from two years before the record's period to ten after: for 2025 that
            // is 2023 through 2035, 13 items, with 2025 selected.
            QStringList years;
            for (int y = 2023; y <= 2035; ++y)
                years << QString::number(y);
            EXPECT_EQ(comboItems(w.ComboBox1), years);
            EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("2025"));
            w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("2027")));
            w.OnaylaClick();
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
            // After the save the moved record sits at row 0, and both the table cursor and the
            // grid selection follow it there.
            EXPECT_EQ(DM->T_Firma.integer(DM->T_Firma.recordAt(0), F::ID), second);
            EXPECT_EQ(DM->T_Firma.integer(DM->T_Firma.currentRecord(), F::ID), second);
            EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
            EXPECT_EQ(w.DBGrid1->model()->index(0, F::DONEM).data().toString(),
                      QStringLiteral("2027"));
        },
        answerer);
    EXPECT_EQ(answerer.unexpected, 0);
    EXPECT_EQ(stored(second, "donem"), QStringLiteral("2027"));
}

// Guards against the last active, open company being made passive, and against the tick
// missing where a record can be switched.
TEST_F(FirmaTest, ActivePassiveTickFollowsTheOpenActiveCompanies) {
    const std::int64_t passive = addCompany(QStringLiteral("PASİF FİRMA"), 2026);
    sql("UPDATE company SET durum = ?1 WHERE id = ?2", 0, passive);
    const std::int64_t old = addCompany(QStringLiteral("ESKİ DÖNEM"), 2025, m_demoId);
    struct Case {
        const char* what;
        std::int64_t companyId;
        bool secondActive; // another active, open company besides the demo company
        // shown: whether the tick is visible in the editor; ticked: whether it is checked.
        bool shown;
        bool ticked;
    };
    const std::int64_t demo = m_demoId;
    // The demo company as the only open active one gets a hidden but checked tick; once a second
    // open active company exists, the tick is shown for it.
    const Case cases[] = {
        {"the only open active one", demo, false, false, true},
        {"a passive one", passive, false, true, false},
        {"a carried-over one", old, false, true, true},
        {"one of two open active ones", demo, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Added only in the last case, so the earlier cases run without it; every round reloads
        // T_Firma.
        if (c.secondActive)
            addCompany(QStringLiteral("İKİNCİ FİRMA"), 2026);
        ASSERT_TRUE(DM->LoadCompanies());
        // A fresh answerer for each case, so unexpected counts only that case's boxes.
        ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
        openFirma(
            0,
            [&](Tfrm_Firma& w) {
                edit(w, c.companyId);
                EXPECT_EQ(w.CheckBox1->isVisible(), c.shown);
                EXPECT_EQ(w.CheckBox1->isChecked(), c.ticked);
            },
            answerer);
        EXPECT_EQ(answerer.unexpected, 0);
    }
    // Single-company mode never offers it.
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(
        int(m_demoId), [](Tfrm_Firma& w) { EXPECT_FALSE(w.CheckBox1->isVisible()); }, answerer);
    EXPECT_EQ(answerer.unexpected, 0);
}

// Guards against the tick not reaching the service or the menu keeping a passive company.
TEST_F(FirmaTest, MakingACompanyPassiveTakesItOffTheMenu) {
    const std::int64_t second = addCompany(QStringLiteral("İKİNCİ FİRMA"), 2026);
    ASSERT_TRUE(DM->LoadCompanies());
    // The menu is rebuilt after the reload so that it lists both active companies before the
    // change.
    m_main->RebuildCompanyMenu();
    ASSERT_EQ(companyMenu().size(), 2);
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            edit(w, second);
            ASSERT_TRUE(w.CheckBox1->isVisible());
            w.CheckBox1->setChecked(false);
            w.OnaylaClick();
            // The local row reads "Pasif" at once, before the window closes.
            EXPECT_EQ(DM->T_Firma.text(recordOf(second), F::XDURUM), QStringLiteral("Pasif"));
        },
        answerer);
    EXPECT_EQ(answerer.unexpected, 0);
    // "0" is the same durum value the tests write to make a company passive.
    EXPECT_EQ(stored(second, "durum"), QStringLiteral("0"));
    EXPECT_EQ(companyMenu(), QStringList{QStringLiteral("2026 - ") + DemoTitle});
}

// Guards against the title bar, the task bar title or the company menu showing the old name
// after the opened company was saved.
TEST_F(FirmaTest, SavingTheOpenedCompanyUpdatesTitleBarAndMenuAtOnce) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    const int result = openFirma(
        int(m_demoId),
        [](Tfrm_Firma& w) {
            // Typed lower case: title and currency are stored upper-cased while the contact keeps
            // its case, and the save closes the window with Accepted.
            w.Edit1->setText(QStringLiteral("yeni ünvan"));
            w.Edit2->setText(QStringLiteral("Ayşe Kaya"));
            w.ComboBox2->setEditText(QStringLiteral("eur"));
            w.OnaylaClick();
            EXPECT_FALSE(w.isVisible());
        },
        answerer);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_main->CompanyTitle, QStringLiteral("YENİ ÜNVAN"));
    EXPECT_EQ(m_main->CompanyContact, QStringLiteral("Ayşe Kaya"));
    EXPECT_EQ(m_main->CompanyCurrency, QStringLiteral("EUR"));
    // The title bar label and the menu entry show the new title without the company being opened
    // again.
    EXPECT_EQ(m_main->TitleBar->companyText(), QStringLiteral("YENİ ÜNVAN"));
    EXPECT_EQ(m_main->TitleBar->CompanyLabel->text(), QStringLiteral("YENİ ÜNVAN"));
    EXPECT_EQ(companyMenu(), QStringList{QStringLiteral("2026 - YENİ ÜNVAN")});
    EXPECT_EQ(stored(m_demoId, "doviz"), QStringLiteral("EUR"));
}

// Guards against a record saved without a title or currency.
TEST_F(FirmaTest, MissingTitleOrCurrencyIsRefusedWithoutARequest) {
    // One refused save: the entered title and currency, the title of the expected box, and whether
    // the focus moves to the title.
    struct Case {
        QString title;
        QString currency;
        QString boxTitle;
        bool titleFocused;
    };
    // Blank text counts as missing: "   " as title gives "Unvan Yok" with the focus on Edit1, and
    // "  " as currency gives "Para Birimi Yok" with the focus on ComboBox2.
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("TL"), QStringLiteral("Unvan Yok"), true},
        {QStringLiteral("FİRMA"), QStringLiteral("  "), QStringLiteral("Para Birimi Yok"), false},
    };
    const QDateTime before = DM->LastRequestTime;
    for (const Case& c : cases) {
        ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
        openFirma(0,
                  [&](Tfrm_Firma& w) {
                      edit(w, m_demoId);
                      w.Edit1->setText(c.title);
                      w.ComboBox2->setEditText(c.currency);
                      w.OnaylaClick();
                      EXPECT_EQ(w.page(), Tfrm_Firma::EditorPage);
                      EXPECT_EQ(w.focusWidget() == w.Edit1, c.titleFocused);
                      EXPECT_EQ(w.focusWidget() == w.ComboBox2, !c.titleFocused);
                  },
                  answerer, {Tfrm_Msg::Tamam});
        EXPECT_EQ(answerer.unexpected, 0);
        EXPECT_EQ(answerer.titles(), QStringList{c.boxTitle});
    }
    // Neither refusal sent a request.
    EXPECT_EQ(DM->LastRequestTime, before);
}

// Guards against a failed save changing the local row or leaving the loading page up.
TEST_F(FirmaTest, FailedSaveReportsAndKeepsTheRow) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(0,
              [&](Tfrm_Firma& w) {
                  edit(w, m_demoId);
                  w.Edit1->setText(QStringLiteral("BAŞKA ÜNVAN"));
                  // With the server stopped the save request fails; the window still returns to
                  // the list, and below, the local row and the main window keep the demo title.
                  m_server->stop();
                  w.OnaylaClick();
                  EXPECT_FALSE(w.isBusy());
                  EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
              },
              answerer, {Tfrm_Msg::Tamam});
    EXPECT_EQ(answerer.unexpected, 0);
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Bağlantı Kurulamadı")});
    EXPECT_EQ(DM->T_Firma.text(recordOf(m_demoId), F::UNVAN), DemoTitle);
    EXPECT_EQ(m_main->CompanyTitle, DemoTitle);
}

// Guards against the company switch running inside the modal loop, and against re-loading the
// company already open.
TEST_F(FirmaTest, OpeningFromTheListSwitchesOnlyToAnotherCompany) {
    const std::int64_t second = addCompany(QStringLiteral("İKİNCİ FİRMA"), 2026);
    ASSERT_TRUE(DM->LoadCompanies());
    // Held as a QPointer, which becomes null if the widget is deleted; the same screen after
    // choosing the open company shows it was not loaded again.
    const QPointer<QWidget> screen = m_main->Screen(1);
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            ASSERT_TRUE(current(m_demoId));
            // Return on the company already open only closes the window and leaves the selection
            // timer stopped.
            QTest::keyClick(w.DBGrid1, Qt::Key_Return);
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(w.TimerFirmaSec.isActive());
        },
        answerer);
    // Lets queued events and deferred deletes run before the checks that nothing switched.
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(m_main->CompanyID, m_demoId);
    EXPECT_EQ(m_main->Screen(1), screen.data());

    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            ASSERT_TRUE(current(second));
            w.Button4->click();
            EXPECT_FALSE(w.isVisible());
            // The switch is queued until the modal loop ends, so WaitUntil below polls for the new
            // CompanyID.
            EXPECT_EQ(m_main->CompanyID, m_demoId); // not yet: after the window has gone
        },
        answerer);
    EXPECT_EQ(answerer.unexpected, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_main->CompanyID == second; }))
        << "the chosen company did not open";
    EXPECT_EQ(m_main->CompanyTitle, QStringLiteral("İKİNCİ FİRMA"));
}

// Guards against a logo drawn at the wrong place, not reaching the service byte for byte, or
// a removed logo left in the store; a logo page left unchanged sends nothing.
TEST_F(FirmaTest, ChosenLogoIsScaledSavedAndRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    // A 400x70 solid red PNG in a temporary directory, used as the chosen logo.
    QImage wide(400, 70, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(path));

    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    QByteArray saved;
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            // Replaces the file dialog with a function returning the PNG's path.
            w.setChooseFile([path](QWidget*) { return path; });
            edit(w, m_demoId);
            // Ctrl+L in the editor opens the logo page; the demo company starts without a logo.
            QTest::keyClick(w.Edit1, Qt::Key_L, Qt::ControlModifier);
            ASSERT_EQ(w.page(), Tfrm_Firma::LogoPage);
            EXPECT_TRUE(w.Image1->pixmap().isNull());
            const QDateTime before = DM->LastRequestTime;
            // Confirming the logo page without a change returns to the list without a request.
            w.LogoOnaylaClick(); // nothing changed
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
            EXPECT_EQ(DM->LastRequestTime, before);

            w.DegistirClick();
            w.LogoClick();
            w.GozatClick();
            ASSERT_TRUE(w.pendingLogo().has_value());
            saved = *w.pendingLogo();
            // Worked: 400x70 fits 200 wide at half scale, 35 high; centred on the 200x70 image,
            // that leaves white bands, so y=8 and y=62 read white and y=34 red, with margins for
            // JPEG error.
            EXPECT_EQ(w.Image1->pixmap().size(), QSize(200, 70));
            const QImage shown = QImage::fromData(saved, "JPEG");
            ASSERT_EQ(shown.size(), QSize(200, 70));
            EXPECT_GT(shown.pixelColor(100, 8).green(), 230);  // white above
            EXPECT_LT(shown.pixelColor(100, 34).green(), 25);  // red inside
            EXPECT_GT(shown.pixelColor(100, 62).green(), 230); // white below
            w.LogoOnaylaClick();
            EXPECT_EQ(w.page(), Tfrm_Firma::ListPage);
        },
        answerer);
    ASSERT_FALSE(saved.isEmpty());
    QString reply;
    // The service replies with Base64; its decoded bytes, and the local blob, must equal the
    // pending JPEG byte for byte.
    ASSERT_TRUE(DM->PostRequest(
        QStringLiteral("islem=firma.get_firma_logo&fid=") + QString::number(m_demoId), reply));
    EXPECT_EQ(Base64Decode(reply.toLatin1()), saved);
    EXPECT_EQ(DM->T_Firma.blob(recordOf(m_demoId), F::LOGO), saved);

    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            edit(w, m_demoId);
            w.LogoClick();
            EXPECT_FALSE(w.Image1->pixmap().isNull());
            // Removing clears both the preview and the pending logo; confirming then leaves the
            // service reply blank and the local blob empty.
            w.LogoSilClick();
            EXPECT_TRUE(w.Image1->pixmap().isNull());
            EXPECT_FALSE(w.pendingLogo().has_value());
            w.LogoOnaylaClick();
        },
        answerer);
    ASSERT_TRUE(DM->PostRequest(
        QStringLiteral("islem=firma.get_firma_logo&fid=") + QString::number(m_demoId), reply));
    EXPECT_TRUE(reply.trimmed().isEmpty());
    EXPECT_TRUE(DM->T_Firma.blob(recordOf(m_demoId), F::LOGO).isEmpty());
    EXPECT_EQ(answerer.unexpected, 0);
}

// A stand-in for the delete window: deletes the current company the way it does (the service
// first, then the row) and counts its openings.
struct DeleteStandIn {
    // opened counts the calls. The service is asked first, and the local row is deleted only when
    // the trimmed reply is exactly "OK"; any other outcome returns false and keeps the row.
    int opened = 0;
    bool operator()(QWidget*) {
        ++opened;
        QString reply;
        // Read before the request, because deleteRecord removes the current record.
        const int id = DM->T_Firma.integer(DM->T_Firma.currentRecord(), F::ID);
        if (!DM->PostRequest(QStringLiteral("islem=firma.del_firma&fid=") + QString::number(id),
                             reply) ||
            reply.trimmed() != u"OK")
            return false;
        DM->T_Firma.deleteRecord();
        return true;
    }
};

// Guards against deleting a carried-over period or a main company account, and against the
// predecessor staying read-only after its successor has gone.
TEST_F(FirmaTest, DeletingTheNewestPeriodReopensItsPredecessorAtOnce) {
    // Pointing the demo company's devir at the 2027 company marks the demo company as carried
    // over, which CompanyCarriedOver confirms.
    const std::int64_t next = addCompany(QStringLiteral("DEMO TİCARET LTD. ŞTİ."), 2027);
    sql("UPDATE company SET devir = ?1 WHERE id = ?2", next, m_demoId);
    ASSERT_TRUE(DM->LoadCompanies());
    ASSERT_TRUE(m_main->OpenCompany(int(m_demoId)));
    ASSERT_NE(m_main->CompanyCarriedOver, 0);
    // Shared, so the lambda handed to the window counts on the same object that the test reads.
    auto standIn = std::make_shared<DeleteStandIn>();

    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    // One Tamam for each of the two "Dikkat !" refusals.
    answerer.then(Tfrm_Msg::Tamam);
    answerer.then(Tfrm_Msg::Tamam);
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            w.setDeleteWindow([standIn](QWidget* owner) { return (*standIn)(owner); });
            ASSERT_TRUE(w.Button3->isEnabled());
            ASSERT_TRUE(current(m_demoId)); // carried over
            // Ctrl+S on the carried-over demo company is refused with the first box, and the
            // delete window does not open.
            QTest::keyClick(w.DBGrid1, Qt::Key_S, Qt::ControlModifier);
            const std::int64_t main = addCompany(QStringLiteral("TEK FİRMA"), 2026);
            ASSERT_TRUE(DM->LoadCompanies());
            ASSERT_TRUE(current(main)); // a main company account
            w.SilClick();
            EXPECT_EQ(standIn->opened, 0);

            ASSERT_TRUE(current(next));
            w.SilClick();
            EXPECT_EQ(standIn->opened, 1);
            EXPECT_EQ(recordOf(next), velor::table::NoRecord);
            EXPECT_EQ(DM->T_Firma.integer(recordOf(m_demoId), F::DEVIR), 0);
            EXPECT_EQ(m_main->CompanyCarriedOver, 0);
            // The predecessor is the opened company: opening it only closes the window.
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(w.TimerFirmaSec.isActive());
        },
        answerer);
    // The texts follow the order of the refusals: the carried-over company first, then the main
    // account.
    EXPECT_EQ(answerer.texts(),
              (QStringList{QStringLiteral("Seçili firma hesabı, daha önce devredilmiştir. "
                                          "Devredilen firma hesapları SİLİNEMEZ"),
                           QStringLiteral("Seçili firma hesabı, ana firma hesabı olduğu için "
                                          "SİLİNEMEZ")}));
    EXPECT_EQ(answerer.titles(),
              (QStringList{QStringLiteral("Dikkat !"), QStringLiteral("Dikkat !")}));
    EXPECT_EQ(stored(m_demoId, "devir"), QString());
    EXPECT_TRUE(companyMenu().contains(QStringLiteral("2026 - ") + DemoTitle));
    // False: the predecessor is no longer treated as carried over.
    EXPECT_FALSE(m_main->RefuseCarriedOver(m_main.get()));
}

// Guards against the information window showing stale details after "Değiştir" saved them, and
// against the company label not opening it.
TEST_F(FirmaTest, InformationWindowShowsTheOpenedCompanyAndRefreshesAfterAChange) {
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    // The result of the nested Drive: true when the editor opened from the information window.
    bool changed = false;
    EXPECT_TRUE(Drive<Tfrm_FirmaBilgi>(
        [&] { QTest::mouseClick(m_main->TitleBar->CompanyLabel, Qt::LeftButton); },
        [&](Tfrm_FirmaBilgi& w) {
            EXPECT_EQ(w.caption(), QStringLiteral("Firma Bilgileri"));
            EXPECT_EQ(w.EmailLabel->text(), velor::shell::test::DemoEmail);
            EXPECT_EQ(w.DonemLabel->text(), QStringLiteral("2026"));
            EXPECT_EQ(w.PBirimLabel->text(), QStringLiteral("TL"));
            EXPECT_EQ(w.UnvanLabel->text(), DemoTitle);
            changed = Drive<Tfrm_Firma>(
                [&] { QTest::keyClick(w.Button2, Qt::Key_D, Qt::ControlModifier); },
                [](Tfrm_Firma& f) {
                    EXPECT_EQ(f.page(), Tfrm_Firma::EditorPage);
                    f.Edit2->setText(QStringLiteral("Mehmet Öztürk"));
                    f.ComboBox1->setCurrentIndex(3);
                    f.OnaylaClick();
                });
            // The labels are refreshed once the nested editor closes, while the information window
            // is still open.
            EXPECT_EQ(w.YetkiliLabel->text(), QStringLiteral("Mehmet Öztürk"));
            EXPECT_EQ(w.DonemLabel->text(), QStringLiteral("2027"));
        }));
    EXPECT_TRUE(changed);
    EXPECT_EQ(answerer.unexpected, 0);
}

// Guards against the delete command not reaching the delete window, or the predecessor staying
// read-only after the newest period was deleted through it.
TEST_F(FirmaTest, DeleteWindowDeletesTheNewestPeriodAndReopensThePredecessor) {
    const std::int64_t next = addCompany(DemoTitle, 2027);
    sql("UPDATE company SET devir = ?1 WHERE id = ?2", next, m_demoId);
    ASSERT_TRUE(DM->LoadCompanies());
    ASSERT_TRUE(m_main->OpenCompany(int(m_demoId)));
    ASSERT_NE(m_main->CompanyCarriedOver, 0);
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    bool confirmed = false;
    openFirma(
        0,
        [&](Tfrm_Firma& w) {
            ASSERT_TRUE(w.Button3->isEnabled());
            ASSERT_TRUE(current(next));
            // The real delete window is driven: password, confirmation tick, then Evet; confirmed
            // is true only when Tfrm_Sil opened and the callback ran.
            confirmed = Drive<Tfrm_Sil>([&] { w.Button3->click(); },
                                        [](Tfrm_Sil& sil) {
                                            EXPECT_EQ(sil.caption(), QStringLiteral("Firma Sil"));
                                            sil.Edit1->setText(velor::shell::test::DemoPassword);
                                            sil.CheckBox1->setChecked(true);
                                            sil.EvetClick();
                                        });
        },
        answerer);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(recordOf(next), velor::table::NoRecord);
    EXPECT_EQ(stored(next, "id"), QStringLiteral("<none>"));
    EXPECT_EQ(DM->T_Firma.integer(recordOf(m_demoId), F::DEVIR), 0);
    EXPECT_EQ(stored(m_demoId, "devir"), QString());
    EXPECT_EQ(m_main->CompanyCarriedOver, 0);
    EXPECT_EQ(companyMenu(), QStringList{QStringLiteral("2026 - ") + DemoTitle});
    EXPECT_EQ(answerer.unexpected, 0);
}

} // namespace
} // namespace velor::company::test
