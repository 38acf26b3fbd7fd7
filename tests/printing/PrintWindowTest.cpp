// The print window against the real service: templates chosen by kind and paper size, the
// computed sets, the copies box, printing without a printer, exports, the column settings
// and what it remembers.

#include "tests/printing/PrintFixture.h"

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/Tables.h"
#include "platform/report/Preview.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DBGrid.h"
#include "printing/BuiltinTemplates.h"
#include "printing/PrintSet.h"
#include "printing/ReportLayouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace velor::printing::test {
namespace {

namespace fld = velor::data::fld;
using velor::widgets::DBGrid;
using velor::widgets::GridColumn;

// Builds a designed grid column from Latin-1 field and format names and a UTF-8 title, since
// titles carry Turkish letters. A printWidth of 0 and an empty format are the defaults when a test
// does not set them.
GridColumn column(const char* field, const char* title, int printWidth = 0,
                  const char* format = "") {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.printWidth = printWidth;
    c.printFormat = QString::fromLatin1(format);
    return c;
}

QString pageText(const velor::report::PreparedReport& report) {
    return report.plainText();
}

// Fixture with two grids that the print window takes its columns from. The card grid lists
// T_CariKart with three designed columns, and the movement grid lists T_Cari with four. Statement
// tests pass the movement grid; list tests pass the card grid.
class PrintWindow : public PrintWindowTest {
protected:
    // The base SetUp must run first and succeed, because the grids bind to tables of m_dm, which
    // the base fixture provides.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PrintWindowTest::SetUp());
        m_cardGrid.setTable(&m_dm->T_CariKart);
        m_cardGrid.setDesignedColumns({column("KOD", "Kod", 180), column("UNVAN", "Unvan"),
                                       column("BAKIYE", "Bakiye", 280, "#,##0.00")});
        m_movementGrid.setTable(&m_dm->T_Cari);
        m_movementGrid.setDesignedColumns({column("TARIH", "Tarih", 200, "dd.mm.yyyy"),
                                           column("XTUR", "İşlem"), column("XACIKLAMA", "Açıklama"),
                                           column("XTUTAR", "Tutar", 280)});
    }

    DBGrid m_cardGrid;
    DBGrid m_movementGrid;
};

// A statement's paper size changes from A4 to the roll: the roll template comes, the column
// list stays as it was and nothing is saved; the choice is remembered for the next statement.
TEST_F(PrintWindow, RollPaperLoadsRollTemplateAndLeavesColumnsAlone) {
    openAccount(QStringLiteral("C0001"));
    TKolonArray a4Columns;
    bool checked = false;
    ASSERT_TRUE(
        DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariHesap"), &m_movementGrid); },
                   [&](Tfrm_Print& w) {
                       // With no remembered paper choice, a statement opens on the A4 template.
                       EXPECT_EQ(w.templateName(), QStringLiteral("CARIHESAP_A4"));
                       EXPECT_EQ(w.PaperBox->count(), 2);
                       // The A4 column list is kept so it can be compared after the switch; the
                       // roll must reuse it unchanged.
                       a4Columns = w.columns();
                       ASSERT_EQ(a4Columns.size(), 4);
                       // Index 1 of the two paper sizes is the 80mm roll, as the next check
                       // confirms.
                       w.PaperBox->setCurrentIndex(1);
                       EXPECT_EQ(w.paperSize(), QStringLiteral("80mm"));
                       EXPECT_EQ(w.templateName(), QStringLiteral("CARIHESAP_80MM"));
                       EXPECT_EQ(w.columns(), a4Columns);
                       EXPECT_FALSE(w.columnsCustomised());
                       EXPECT_FALSE(w.columnsUnsaved());
                       ASSERT_TRUE(w.prepared());
                       // The first prepared page is 80mm wide, so the report was prepared again
                       // from the roll template and not only relabelled.
                       EXPECT_NEAR(w.prepared()->pages.front().widthMm, 80.0, 0.01);
                       EXPECT_TRUE(pageText(*w.prepared()).contains(QStringLiteral("ÇAĞDAŞ GIDA")));
                       checked = true;
                   }));
    EXPECT_TRUE(checked);
    // T_Rapor holds the saved layouts, so a row count of zero means the switch wrote nothing to
    // the service.
    EXPECT_EQ(m_dm->T_Rapor.totalCount(), 0) << "a paper size change saved a layout";
    const velor::core::IniFile ini(velor::core::SettingsFileName());
    // The remembered value is the paper index under the PRINT section, keyed by the print kind.
    // The default of -1 makes a missing key fail the check instead of passing as 0.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PRINT"), QStringLiteral("CariHesap"), -1), 1);

    // A second opening of the same kind must start from the remembered index, which means 80mm and
    // the roll template.
    ASSERT_TRUE(
        DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariHesap"), &m_movementGrid); },
                   [&](Tfrm_Print& w) {
                       EXPECT_EQ(w.paperSize(), QStringLiteral("80mm"));
                       EXPECT_EQ(w.templateName(), QStringLiteral("CARIHESAP_80MM"));
                   }));
}

// The copies box: plus stops at 99, minus at 1, an empty box counts as one and becomes "1"
// when printing; a printer that cannot print says so and the window stays open.
TEST_F(PrintWindow, CopiesBoxRulesAndFailedPrintKeepsTheWindow) {
    // Every message box shown during the test is answered with Tamam, and its title and text are
    // recorded for the checks at the end.
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                           [&](Tfrm_Print& w) {
                               struct Case {
                                   QString start;
                                   int step;
                                   QString expected;
                               };
                               // Traced cases: "1" minus 1 stays "1" (floor); "98" plus 1 gives
                               // "99", and "99" plus 1 stays "99" (ceiling). An empty box plus 1
                               // gives "2" because empty counts as one.
                               const Case cases[] = {
                                   {"1", -1, "1"},  {"1", 1, "2"}, {"98", 1, "99"},
                                   {"99", 1, "99"}, {"", 1, "2"},  {"2", -1, "1"},
                               };
                               for (const Case& c : cases) {
                                   w.CopiesEdit->setText(c.start);
                                   w.StepCopies(c.step);
                                   EXPECT_EQ(w.CopiesEdit->text(), c.expected)
                                       << c.start.toStdString() << " " << c.step;
                               }
                               w.CopiesEdit->clear();
                               // Letters are rejected, and the third digit is dropped by the
                               // two-character limit, so "1a2b3" leaves "12".
                               QTest::keyClicks(w.CopiesEdit, QStringLiteral("1a2b3"));
                               EXPECT_EQ(w.CopiesEdit->text(), QStringLiteral("12"))
                                   << "digits only, two at most";

                               w.CopiesEdit->clear();
                               // Ctrl+Y on the preview prints. The empty copies box is first
                               // rewritten to "1". The fixture's printer then fails, which must
                               // show one message and keep the window open.
                               QTest::keyClick(w.Preview, Qt::Key_Y, Qt::ControlModifier);
                               EXPECT_EQ(w.CopiesEdit->text(), QStringLiteral("1"));
                               EXPECT_TRUE(w.isVisible()) << "a failed printout closed the window";
                               EXPECT_EQ(w.currentPrinter(), QStringLiteral("Ofis Yazıcısı"));
                           }));
    // Exactly one message box appeared, and it was the print-failure one.
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Yazdırılamadı")});
}

// Without any printer the window still prepares, previews and exports; printing says why it
// cannot.
TEST_F(PrintWindow, WithoutPrinterPrintingSaysSoAndExportStillWorks) {
    // No printers and no default printer, so the printer box is empty.
    usePrinters({}, {});
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("liste.pdf"));
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    // Answers the save dialog with the given path and records the suggested name and filter it was
    // shown.
    FileDialogAnswer save(file);
    bool exported = false;
    ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                           [&](Tfrm_Print& w) {
                               EXPECT_EQ(w.PrinterBox->count(), 0);
                               ASSERT_TRUE(w.prepared());
                               EXPECT_GE(w.Preview->pageCount(), 1);
                               // Printing with no printer shows the "not found" message and leaves
                               // the window open.
                               w.PrintButton->click();
                               EXPECT_TRUE(w.isVisible());
                               // An export returns true once the file is written, and it closes
                               // the window.
                               exported = w.ExportClick(velor::report::ExportFormat::Pdf);
                               EXPECT_FALSE(w.isVisible()) << "an export closes the window";
                           }));
    EXPECT_TRUE(exported);
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Yazıcı Bulunamadı !")});
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Yüklü Yazıcı Bulunamadı. Lütfen kontrol edin.")});
    // The suggested file name is the report's caption plus the format's extension.
    EXPECT_EQ(QFileInfo(save.suggested()).fileName(), QStringLiteral("Cari Kart Listesi.pdf"));
    EXPECT_EQ(save.filter(), QStringLiteral("Adobe Reader Dosyası (*.pdf)"));
    // Reads the written PDF back, so the check covers the real output and not only the prepared
    // report.
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Cari Kart Listesi"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GÜNEŞ KIRTASİYE"))) << text.toStdString();
}

// Every export format writes its file under the name chosen; a cancelled dialog writes nothing
// and leaves the window open.
TEST_F(PrintWindow, EveryExportFormatWritesTheChosenFile) {
    using velor::report::ExportFormat;
    QTemporaryDir out;
    // Each export format, paired with the filter text its save dialog must show.
    const std::pair<ExportFormat, const char*> formats[] = {
        {ExportFormat::Pdf, "Adobe Reader Dosyası (*.pdf)"},
        {ExportFormat::Xls, "Microsoft Excel Dosyası (*.xls)"},
        {ExportFormat::Xlsx, "Microsoft Excel Dosyası (*.xlsx)"},
        {ExportFormat::Doc, "Microsoft Word Dosyası (*.doc)"},
        {ExportFormat::Jpg, "Resim Dosyası (*.jpg)"},
        {ExportFormat::Ods, "Open Office Dosyası (*.ods)"},
        {ExportFormat::Odt, "Open Office Dosyası (*.odt)"},
    };
    for (const auto& [format, filter] : formats) {
        const QString ext = velor::report::ExportExtension(format);
        const QString file = out.filePath(QStringLiteral("dokum.") + ext);
        // A fresh answerer for each format, so the filter checked below is the one from this
        // export.
        FileDialogAnswer save(file);
        ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                               [&](Tfrm_Print& w) { EXPECT_TRUE(w.ExportClick(format)); }));
        EXPECT_EQ(save.filter(), QString::fromUtf8(filter));
        // An empty or missing file fails, and the message lists what the temporary folder holds.
        EXPECT_GT(QFileInfo(file).size(), 0)
            << ext.toStdString() << " " << QDir(out.path()).entryList().join(u' ').toStdString();
    }

    // An empty answer stands for a cancelled dialog.
    FileDialogAnswer cancel{QString()};
    ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                           [&](Tfrm_Print& w) {
                               EXPECT_FALSE(w.ExportClick(ExportFormat::Pdf));
                               EXPECT_TRUE(w.isVisible());
                           }));
    // The dialog was shown exactly once, so the false result came from the cancel and not from an
    // earlier failure.
    EXPECT_EQ(cancel.answered(), 1);
}

// The preview commands and their keys: the fit toggle's captions, zoom steps, pages.
TEST_F(PrintWindow, PreviewKeysZoomFitAndMovePages) {
    ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                           [&](Tfrm_Print& w) {
                               auto* p = w.Preview;
                               // The preview starts at zoom 1.0 with the fit caption offering
                               // width.
                               EXPECT_DOUBLE_EQ(p->zoom(), 1.0);
                               EXPECT_EQ(w.FitAction->text(), QStringLiteral("Genişliğe Sığdır"));
                               // Ctrl+Z zooms in one step, here from 1.0 to 1.5, and the caption
                               // then offers page fit.
                               QTest::keyClick(p, Qt::Key_Z, Qt::ControlModifier);
                               EXPECT_DOUBLE_EQ(p->zoom(), 1.5);
                               EXPECT_EQ(w.FitAction->text(), QStringLiteral("Sayfaya Sığdır"));
                               // The key goes to the page box, not the preview, yet the zoom still
                               // drops back to 1.0.
                               QTest::keyClick(w.PagesEdit, Qt::Key_A, Qt::ControlModifier);
                               EXPECT_DOUBLE_EQ(p->zoom(), 1.0)
                                   << "Ctrl+A zooms out even in the page box";
                               // Each Ctrl+S toggles between Page and Width fit. The caption
                               // always names the other mode, the one the next press switches to.
                               QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
                               EXPECT_EQ(p->fit(), velor::report::ReportPreview::Fit::Page);
                               EXPECT_EQ(w.FitAction->text(), QStringLiteral("Genişliğe Sığdır"));
                               QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
                               EXPECT_EQ(p->fit(), velor::report::ReportPreview::Fit::Width);
                               EXPECT_EQ(w.FitAction->text(), QStringLiteral("Sayfaya Sığdır"));

                               // The page box keeps digits, '-' and ','. The 'x' and ';' are
                               // dropped, leaving "1-2,3".
                               QTest::keyClicks(w.PagesEdit, QStringLiteral("1-2x,3;"));
                               EXPECT_EQ(w.PagesEdit->text(), QStringLiteral("1-2,3"));
                           }));
}

// A statement with "Banka Ekle": without bank accounts the option says so and switches off;
// with one, its name and IBAN print and the choice is remembered. "Not Ekle" prints the
// account's note.
TEST_F(PrintWindow, BankDetailsAndNotesOfAStatement) {
    // The returned id is the account's row id, used as depid so the note belongs to this account.
    const int id = openAccount(QStringLiteral("C0002"));
    QString reply;
    // Adds a note through the service. The reply must parse as a positive number, otherwise the
    // raw reply is printed.
    ASSERT_TRUE(m_dm->PostRequest(
        QStringLiteral("islem=velor.add_set_not&data=") +
            EncodeDataParam({QStringLiteral("id=0"), QStringLiteral("depid=%1").arg(id),
                             QStringLiteral("dep=CK"), QStringLiteral("note=Vade 30 gün")}) +
            QStringLiteral("&status=E"),
        reply))
        << reply.toStdString();
    ASSERT_GT(reply.trimmed().toInt(), 0) << reply.toStdString();
    // The card's NOTE field is set to 1 and posted, marking that the account has a note.
    auto& cards = m_dm->T_CariKart;
    cards.edit();
    cards.field(fld::CariKart::NOTE).setInteger(1);
    cards.post();

    ASSERT_TRUE(DrivePrint(
        [&] { OpenPrint(nullptr, QStringLiteral("CariHesap"), &m_movementGrid); },
        [&](Tfrm_Print& w) {
            // Both the bank and note options are visible on a statement.
            EXPECT_FALSE(w.BankCheck->isHidden());
            EXPECT_FALSE(w.NoteCheck->isHidden());
            EXPECT_FALSE(w.BankCheck->isChecked());
            // Ctrl+B on the preview switches the bank option on and fills the bank details from
            // the company's bank account.
            QTest::keyClick(w.Preview, Qt::Key_B, Qt::ControlModifier);
            EXPECT_TRUE(w.BankCheck->isChecked());
            EXPECT_EQ(w.bank().iban, QStringLiteral("TR62 0001 0012 3456 7890 1234 56"));
            // Ctrl+N adds the note, and its text must then appear on the prepared page along with
            // the bank name.
            QTest::keyClick(w.Preview, Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(w.noteText(), QStringLiteral("Vade 30 gün"));
            const QString text = pageText(*w.prepared());
            EXPECT_TRUE(text.contains(QStringLiteral("ZİRAAT BANKASI"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Vade 30 gün"))) << text.toStdString();
        }));
    const velor::core::IniFile ini(velor::core::SettingsFileName());
    // The bank choice is remembered under PRINT/Banka. The default of 0 makes a missing key fail.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PRINT"), QStringLiteral("Banka"), 0), 1);

    // The next statement starts with the bank details; a company without bank accounts
    // refuses them.
    m_dm->X_BankaKart.emptyTable();
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    ASSERT_TRUE(
        DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariHesap"), &m_movementGrid); },
                   [&](Tfrm_Print& w) {
                       // The remembered bank choice is not applied when the company has no bank
                       // account.
                       EXPECT_FALSE(w.BankCheck->isChecked()) << "checked without any bank account";
                       // Clicking the option shows the "not found" message, leaves it unchecked
                       // and leaves the bank details empty.
                       w.BankCheck->click();
                       EXPECT_FALSE(w.BankCheck->isChecked());
                       EXPECT_TRUE(w.bank().bankaAdi.isEmpty());
                   }));
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Banka Kartı Bulunamadı !")});
}

// The account list's totals reach the template: one block per currency.
TEST_F(PrintWindow, ListPrintsItsTotalsAndCount) {
    ASSERT_TRUE(DrivePrint(
        [&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
        [&](Tfrm_Print& w) {
            // The card sample holds one currency, so exactly one totals block in TL is expected.
            ASSERT_EQ(w.totals().size(), 1);
            EXPECT_EQ(w.totals().front().currency, QStringLiteral("TL"));
            const QString text = pageText(*w.prepared());
            EXPECT_TRUE(text.contains(QStringLiteral("Toplam Bakiye"))) << text.toStdString();
            // The record count on the page must match the table's row count.
            EXPECT_TRUE(text.contains(QStringLiteral("%1 Kayıt").arg(m_dm->T_CariKart.rowCount())))
                << text.toStdString();
        }));
}

// "Ayrıntılar": only on A4; a customised list is saved when the window closes and comes back
// as the customised list next time; following the grid again saves an empty list.
TEST_F(PrintWindow, CustomisedColumnsAreSavedOnCloseAndReused) {
    openAccount(QStringLiteral("C0001"));
    // Each answerer is made inside, so that the print window is not taken for the column
    // window.
    auto answerColumns = [](ModalAnswerer& answerer, int expectedMode, int newMode) {
        answerer.then([=](QWidget* modal) {
            // The cast fails, and the class name is printed, if another modal window arrived
            // first.
            auto* set = qobject_cast<Tfrm_PrintSet*>(modal);
            ASSERT_TRUE(set) << modal->metaObject()->className();
            EXPECT_EQ(set->ModeBox->currentIndex(), expectedMode);
            set->ModeBox->setCurrentIndex(newMode);
            if (newMode == Tfrm_PrintSet::Customise)
                set->ColumnList->setChecked(1, false);
            set->Confirm();
        });
    };
    auto open = [&] {
        OpenPrint(nullptr, QStringLiteral("CariHesap"), &m_movementGrid);
    };
    ASSERT_TRUE(DrivePrint(open, [&](Tfrm_Print& w) {
        ModalAnswerer windows;
        // The first opening follows the grid. It is switched to Customise with column 1 hidden.
        answerColumns(windows, Tfrm_PrintSet::FollowGrid, Tfrm_PrintSet::Customise);
        w.DetailsClick();
        EXPECT_EQ(windows.answered(), 1);
        EXPECT_TRUE(w.columnsCustomised());
        EXPECT_TRUE(w.columnsUnsaved());
        ASSERT_EQ(w.columns().size(), 4);
        // The hidden column keeps its place in the list but has Status false, and the template
        // gets no header memo for it.
        EXPECT_FALSE(w.columns().at(1).Status);
        EXPECT_EQ(w.engine().report().memo(QStringLiteral("col_H1")), nullptr);
        EXPECT_NE(w.engine().report().memo(QStringLiteral("col_H2")), nullptr);
    }));
    // Closing the window saved the customised list to the CariHesap/A4 row, with column 1 still
    // hidden.
    const QString xml = SavedColumns(*m_dm, QStringLiteral("CariHesap"), QStringLiteral("A4"));
    ASSERT_FALSE(xml.isEmpty()) << "closing did not save the customised columns";
    EXPECT_FALSE(ColumnsFromXml(xml).at(1).Status);

    ASSERT_TRUE(DrivePrint(open, [&](Tfrm_Print& w) {
        EXPECT_TRUE(w.columnsCustomised());
        ModalAnswerer again;
        // The second opening starts in Customise, then goes back to following the grid, which
        // shows column 1 again.
        answerColumns(again, Tfrm_PrintSet::Customise, Tfrm_PrintSet::FollowGrid);
        w.DetailsClick();
        EXPECT_EQ(again.answered(), 1);
        EXPECT_FALSE(w.columnsCustomised());
        EXPECT_TRUE(w.columns().at(1).Status) << "following the grid again";
    }));
    // Going back to the grid still leaves one layout row, and its saved column list is now empty.
    EXPECT_EQ(m_dm->T_Rapor.totalCount(), 1);
    EXPECT_TRUE(SavedColumns(*m_dm, QStringLiteral("CariHesap"), QStringLiteral("A4")).isEmpty());

    ModalAnswerer info(ModalAnswerer::Scope::MessageBoxes);
    info.then(Tfrm_Msg::Tamam);
    ASSERT_TRUE(DrivePrint(open, [&](Tfrm_Print& w) {
        // On 80mm the column window is refused with an information message instead of opening.
        w.PaperBox->setCurrentIndex(1);
        w.DetailsClick();
    }));
    EXPECT_EQ(info.texts(),
              QStringList{QStringLiteral("Sadece A4 üzerinde değişiklik yapılabilir.")});
}

// A template the user saved for the kind and size is used instead of the built-in one.
TEST_F(PrintWindow, SavedTemplateWinsOverTheBuiltInOne) {
    QString text = QString::fromUtf8(BuiltinTemplateText(QStringLiteral("CARIKART_A4")));
    // Renames the report inside the built-in template text. The assert below fails if the
    // attribute was not there to replace.
    text.replace(QStringLiteral("name=\"Cari Kart Listesi\""),
                 QStringLiteral("name=\"Müşteri Listem\""));
    ASSERT_TRUE(text.contains(QStringLiteral("Müşteri Listem")));
    // Saved as the Template part for CariKart/A4, so the window must load it in place of the
    // built-in one.
    ASSERT_TRUE(SaveReportLayout(*m_dm, QStringLiteral("CariKart"), QStringLiteral("A4"), text,
                                 LayoutPart::Template));
    ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                           [&](Tfrm_Print& w) {
                               // The window caption and the prepared report both take the saved
                               // template's report name.
                               EXPECT_EQ(w.caption(), QStringLiteral("Müşteri Listem"));
                               EXPECT_EQ(w.prepared()->name, QStringLiteral("Müşteri Listem"));
                           }));
}

// Saved templates that cannot be loaded: the message, and the window closes unseen.
TEST_F(PrintWindow, UnreachableServiceClosesTheWindowWithItsMessage) {
    // Destroys the service, so loading the saved templates fails.
    m_server.reset();
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    // DrivePrint returns false because the window never showed, and the callback is never run.
    EXPECT_FALSE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariKart"), &m_cardGrid); },
                            [](Tfrm_Print&) {}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Rapor dosyaları yüklenemedi. Lütfen internet bağlantınızı "
                                 "kontrol edin ve tekrar deneyin.")});
    // The window is left hidden after the message.
    EXPECT_FALSE(frm_Print->isVisible());
}

} // namespace
} // namespace velor::printing::test
