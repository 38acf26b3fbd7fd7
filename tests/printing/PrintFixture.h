#pragma once

#include "printing/Print.h"

#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "service/Server.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "support/Wait.h"
#include "ui/accounts/DemoCompany.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace velor::printing::test {

using velor::test::ModalAnswerer;
using velor::test::WaitUntil;

// Runs `inside` once the print window shows a prepared printout (panel up, loading picture
// gone), while `open` runs the window's modal loop; closes the window afterwards when it is
// still open. False when the window never got ready.
inline bool DrivePrint(const std::function<void()>& open,
                       const std::function<void(Tfrm_Print&)>& inside) {
    return velor::test::DriveModal<Tfrm_Print>(
        open, [&](Tfrm_Print* w) { inside(*w); }, velor::test::NotBusy<Tfrm_Print>);
}

// Answers the next save dialog with `path` (or cancels it when the path is empty).
class FileDialogAnswer final : public QObject {
public:
    explicit FileDialogAnswer(QString path)
        : m_path(std::move(path)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            if (!m_seen) {
                m_seen = true;
                m_suggested = dialog->selectedFiles().value(0);
                m_filter = dialog->selectedNameFilter();
            }
            if (m_path.isEmpty()) {
                m_timer.stop();
                ++m_answered;
                dialog->reject();
                return;
            }
            // Typed as a user would: selectFile() keeps the shown name when the folder is
            // the one shown.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return;
            edit->setText(m_path);
            m_timer.stop();
            ++m_answered;
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the name
        });
        m_timer.start();
    }
    int answered() const { return m_answered; }
    // What the dialog offered before it was answered.
    const QString& suggested() const { return m_suggested; }
    const QString& filter() const { return m_filter; }

private:
    QString m_path;
    QTimer m_timer;
    int m_answered = 0;
    bool m_seen = false;
    QString m_suggested;
    QString m_filter;
};

// The text pdftotext reads from a PDF, layout kept.
inline QString PdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The demo company open against a real service on a fresh database, its cash boxes and bank
// accounts loaded, and a printer list that does not depend on the machine.
class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDemoCompany(m_dir, m_server, m_dm));
        ASSERT_TRUE(m_dm->LoadKasaCards());
        ASSERT_TRUE(m_dm->LoadBankaCards());
        usePrinters({QStringLiteral("Ofis Yazıcısı")}, QStringLiteral("Ofis Yazıcısı"));
        // Paper sizes and bank choices remembered by an earlier test stay out.
        QFile::remove(velor::core::SettingsFileName());
    }
    void TearDown() override {
        delete frm_Print.data();
        Tfrm_Print::SetPrinterSource({});
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    static void usePrinters(const QStringList& names, const QString& defaultName) {
        Tfrm_Print::SetPrinterSource([names, defaultName] {
            return Tfrm_Print::Printers{names, defaultName};
        });
    }

    // Loads the movements of the demo account with this code and makes it current.
    int openAccount(const QString& kod) {
        auto& cards = m_dm->T_CariKart;
        EXPECT_TRUE(cards.locate(QStringLiteral("KOD"), kod));
        const int id = cards.integer(cards.currentRecord(), velor::data::fld::CariKart::ID);
        EXPECT_TRUE(m_dm->LoadCariMovements(id));
        m_dm->LoadedCariID = id;
        m_dm->ComputeCariBalances();
        return id;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
};

} // namespace velor::printing::test
