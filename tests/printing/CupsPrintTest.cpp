// A real printout: a statement printed through the print window's print path onto the CUPS
// PDF queue that scripts/cups-pdf-queue sets up, and the file that arrives read back.

#include "tests/printing/PrintFixture.h"

#include "core/CommonUtils.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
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
    // their text mapping on the way, though they print. The title read back is plain.
    QString reply;
    ASSERT_TRUE(m_dm->PostRequest(QStringLiteral("islem=velor.add_set_carikart&data=") +
                                      EncodeDataParam({"id=0",
                                                       "tarih=0",
                                                       "durum=1",
                                                       "kid=0",
                                                       "pbirim=TL",
                                                       "kod=P0001",
                                                       "okod=",
                                                       "unvan=BASKI DENEME LTD",
                                                       "yetkili=",
                                                       "gsm=",
                                                       "tel=",
                                                       "faks=",
                                                       "adres=",
                                                       "il=",
                                                       "ilce=",
                                                       "vd=",
                                                       "vn=",
                                                       "eposta=",
                                                       "web=",
                                                       "limit=0",
                                                       "bakiye=12345.67"}) +
                                      QStringLiteral("&status=E"),
                                  reply))
        << reply.toStdString();
    ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
    openAccount(QStringLiteral("P0001"));
    auto& cards = m_dm->T_CariKart;
    const auto card = m_dm->CariCardRecord(m_dm->LoadedCariID);
    const QString title = cards.text(card, fld::CariKart::UNVAN);
    ASSERT_EQ(title, QStringLiteral("BASKI DENEME LTD"));
    const QString balance = QStringLiteral("12.345,67");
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
