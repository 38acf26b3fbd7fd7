// A real printout: a statement printed through the print window's print path onto the CUPS
// PDF queue that scripts/cups-pdf-queue sets up, and the file that arrives read back.

#include "tests/printing/PrintFixture.h"

#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPrinterInfo>

namespace velor::printing::test {
namespace {

namespace fld = velor::data::fld;

const QString Queue = QStringLiteral("VelorPDF");

QString outputFolder() {
    const QString set = qEnvironmentVariable("VELOR_CUPS_PDF_DIR");
    return set.isEmpty() ? QStringLiteral("/var/spool/cups-pdf/velor") : set;
}

// The PDF files in the queue's folder written since `since`.
QStringList newFiles(const QDateTime& since) {
    QStringList out;
    const QDir dir(outputFolder());
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        if (f.lastModified() >= since && f.size() > 0)
            out << f.absoluteFilePath();
    }
    return out;
}

class CupsPrint : public PrintWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PrintWindowTest::SetUp());
        Tfrm_Print::SetPrinterSource({}); // the system's printers
    }
};

TEST_F(CupsPrint, StatementArrivesAsPdfWithTitleAndBalance) {
    if (!QPrinterInfo::availablePrinterNames().contains(Queue))
        GTEST_SKIP() << "no CUPS queue " << Queue.toStdString()
                     << ": no CUPS daemon could be started here (scripts/test runs "
                        "scripts/cups-pdf-queue, which starts one and makes the queue)";
    // cups-pdf turns the job into PostScript and back: letters outside Latin-1 (Ş, Ğ, İ) lose
    // their text mapping on the way, though they print. The account's title here is plain.
    openAccount(QStringLiteral("C0001"));
    auto& cards = m_dm->T_CariKart;
    const auto card = m_dm->CariCardRecord(m_dm->LoadedCariID);
    ASSERT_TRUE(cards.locate(QStringLiteral("ID"), m_dm->LoadedCariID));
    cards.edit();
    cards.field(fld::CariKart::UNVAN).setString(QStringLiteral("BASKI DENEME LTD"));
    cards.post();
    const QString title = QStringLiteral("BASKI DENEME LTD");
    const QString balance =
        QLocale(QLocale::Turkish)
            .toString(cards.amount(card, fld::CariKart::BAKIYE).toDouble(), 'f', 2);
    ASSERT_GT(cards.amount(card, fld::CariKart::BAKIYE).toDouble(), 1000.0) << "a grouped number";
    velor::widgets::DBGrid grid;
    grid.setTable(&m_dm->T_Cari);
    velor::widgets::GridColumn c;
    c.field = QStringLiteral("XACIKLAMA");
    c.title = QStringLiteral("Açıklama");
    grid.setDesignedColumns({c});

    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    bool printed = false;
    ASSERT_TRUE(DrivePrint([&] { OpenPrint(nullptr, QStringLiteral("CariHesap"), &grid); },
                           [&](Tfrm_Print& w) {
                               w.PrinterBox->setCurrentText(Queue);
                               ASSERT_EQ(w.PrinterBox->currentText(), Queue);
                               w.CopiesEdit->clear();
                               w.PrintButton->click();
                               printed = !w.isVisible();
                           }));
    ASSERT_TRUE(printed) << "the window stayed open: the printout did not leave";
    EXPECT_EQ(Tfrm_Print::currentPrinter(), Queue);

    QStringList files;
    ASSERT_TRUE(WaitUntil(
        [&] {
            files = newFiles(start);
            return !files.isEmpty();
        },
        60000))
        << "nothing arrived in " << outputFolder().toStdString();
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    QString text;
    // cups-pdf writes the file while the job runs: read it once it is complete.
    ASSERT_TRUE(WaitUntil(
        [&] {
            text = PdfText(files.front());
            return text.contains(title);
        },
        30000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cari Hesap")));
    EXPECT_TRUE(text.contains(balance)) << balance.toStdString() << "\n" << text.toStdString();
    QFile::remove(files.front());
}

} // namespace
} // namespace velor::printing::test
