/*
 * Runs each printout through one reused modal window. OpenPrint creates the window under the main
 * window if needed and calls Open, which clears the previous printout's state, reads the saved
 * paper index and bank settings, and blocks in exec until the window closes. Prepare, run once the
 * window shows, computes list totals, reloads the saved templates when the company or sign-in
 * changed, fills the paper box and calls LoadTemplate. LoadTemplate picks the template, lays out
 * the A4 columns and calls showReport, which feeds the engine and hands the prepared pages to the
 * preview. While busy, the commands do nothing and done refuses to close; done saves the settings
 * and any unsaved columns, then clears the engine's data sets.
 */
#include "printing/Print.h"

#include "printing/BankAndNote.h"
#include "printing/PreviewPane.h"
#include "printing/PrintSet.h"
#include "printing/ReportFeed.h"
#include "printing/ReportLayouts.h"

#include "core/Clock.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "platform/report/Preview.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/PopupMenu.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// QPointer turns null if the window is deleted, so OpenPrint makes a new one on its next call.
QPointer<Tfrm_Print> frm_Print;

namespace {

namespace kind = velor::printing::kind;
using velor::report::ExportFormat;
using velor::table::RecordTable;

// The INI section holding each kind's paper index and the bank choice.
const QString Section = QStringLiteral("PRINT");
const QString ConnectionTitle = QStringLiteral("Bağlantı Kurulamadı");

// Empty functions mean nothing is registered; hasCompanyEditor and hasMailWindow test exactly
// this.
std::function<bool(QWidget*, int)> s_companyEditor;
std::function<void(Tfrm_Print*)> s_mailWindow;

// Uses the main window's settings folder when there is a main window, else the global one, so
// reads and writes go to the same file.
QString settingsFolder() {
    return frm_Main ? frm_Main->SettingsFolder : SettingsFolder();
}

} // namespace

// ---- seams ----

void Tfrm_Print::SetPrinterSource(std::function<Printers()> source) {
    velor::printing::SetPrinterSource(std::move(source));
}

QString Tfrm_Print::currentPrinter() {
    return velor::printing::CurrentPrinter();
}

void Tfrm_Print::SetCompanyEditor(std::function<bool(QWidget*, int)> editor) {
    s_companyEditor = std::move(editor);
}

void Tfrm_Print::SetMailWindow(std::function<void(Tfrm_Print*)> opener) {
    s_mailWindow = std::move(opener);
}

bool Tfrm_Print::hasCompanyEditor() {
    return static_cast<bool>(s_companyEditor);
}

bool Tfrm_Print::hasMailWindow() {
    return static_cast<bool>(s_mailWindow);
}

// ---- opening ----

void Tfrm_Print::Open(QWidget* owner, const QString& printKind, velor::widgets::DBGrid* grid) {
    // The window is reused, so every piece of per-printout state is reset here; otherwise columns,
    // totals or a template from the last printout would carry over.
    m_owner = owner;
    m_kind = printKind;
    m_grid = grid;
    m_unsaved = false;
    m_customised = false;
    m_columns.clear();
    m_prepared.reset();
    // A fresh engine, so the previous report and its data sets are gone before anything is
    // prepared.
    m_engine = velor::report::ReportEngine();
    m_templateName.clear();
    m_totals.clear();
    m_printers->fill();

    m_receipt.reset();
    // Walks from the owner up the parent chain to the nearest ReceiptSource; if none is found,
    // m_receipt stays empty and the printout is prepared without a receipt.
    if (printKind == kind::DataDetay) {
        QWidget* w = owner;
        while (w && !dynamic_cast<velor::printing::ReceiptSource*>(w))
            w = w->parentWidget();
        if (w)
            m_receipt = dynamic_cast<velor::printing::ReceiptSource*>(w)->receiptInput();
    }
    const velor::core::IniFile ini(velor::core::SettingsFileName(settingsFolder()));
    // Defaults to 0; Prepare clamps it, because the saved index may not fit this kind's list of
    // sizes.
    m_paperIndex = ini.ReadInteger(Section, printKind, 0);
    // The bank is on only when the stored value is exactly 1; the extras get null when there is no
    // receipt.
    m_extras->start(printKind, ini.ReadInteger(Section, QStringLiteral("Banka"), 0) == 1,
                    ini.ReadInteger(Section, QStringLiteral("BankaID"), 0),
                    m_receipt ? &*m_receipt : nullptr);

    m_pane->reset();
    CompanyButton->setEnabled(hasCompanyEditor());
    MailButton->setEnabled(hasMailWindow());
    CopiesEdit->setText(QStringLiteral("1"));
    PagesEdit->clear();
    setCaption(QStringLiteral(" "));

    // Restores the saved size, and maximises only when the stored state says maximised.
    const int state = velor::shell::RestoreFormSize(this, settingsFolder());
    setWindowState(state == velor::shell::MaximizedState ? Qt::WindowMaximized : Qt::WindowNoState);
    // Centres over the main window when there is one, else over the owner's top-level window.
    if (QWidget* over = frm_Main ? static_cast<QWidget*>(frm_Main) : owner)
        setCentreOver(over->window());

    // Busy until showReport or a failure path clears it; done ignores closing while busy, so the
    // window cannot close mid-preparation.
    setBusy(true);
    // Started before exec, because exec blocks until the window closes; the timer and the receipt
    // filter are stopped and dropped once it returns.
    m_prepareTimer.start();
    exec();
    m_prepareTimer.stop();
    m_receiptFilter.reset();
}

// ---- preparation ----

void Tfrm_Print::Prepare() {
    // Every later step dereferences DM.
    if (!DM)
        return;
    // Only list kinds have a totals set; other kinds get an empty list.
    m_totals = velor::printing::IsListKind(m_kind) ? velor::printing::ListTotals(*DM, m_kind)
                                                   : QList<velor::printing::TotalsRow>();
    if (m_receipt)
        m_receiptFilter = std::make_unique<velor::printing::ReceiptCardFilter>(*DM, *m_receipt);
    m_extras->apply();
    const int company = velor::printing::ChosenCompanyId(*DM);
    // Reloads when the company differs, when no company is chosen (0, which always reloads), or
    // when the session changed. Example: company 5 again with the same session skips the load.
    if (m_loadedCompany != company || company == 0 || m_loadedSession != DM->SessionID) {
        if (!velor::printing::LoadSavedTemplates(*DM, company)) {
            // The window closes before it has shown anything.
            ShowMsg(QStringLiteral("Rapor dosyaları yüklenemedi. Lütfen internet bağlantınızı "
                                   "kontrol edin ve tekrar deneyin."),
                    ConnectionTitle, this, 1);
            // Busy is cleared before reject, because done returns early while busy and the window
            // would not close.
            setBusy(false);
            reject();
            return;
        }
        m_loadedCompany = company;
        m_loadedSession = DM->SessionID;
    }
    // Marks the paper box changes as the window's own, per the field's comment, while it is
    // refilled and its index is set.
    m_quiet = true;
    PaperBox->clear();
    PaperBox->addItems(velor::printing::PaperSizes(m_kind));
    // Clamps the saved index. Example: a saved 1 (80mm) for a list kind, which offers only A4,
    // becomes 0.
    PaperBox->setCurrentIndex(m_paperIndex >= 0 && m_paperIndex < PaperBox->count() ? m_paperIndex
                                                                                    : 0);
    m_quiet = false;
    LoadTemplate();
}

QString Tfrm_Print::paperSize() const {
    return PaperBox->currentText();
}

const QString& Tfrm_Print::noteText() const {
    return m_extras->note();
}

const velor::printing::BankItem& Tfrm_Print::bank() const {
    return m_extras->bank();
}

void Tfrm_Print::LoadTemplate() {
    // Kept so writeSettings stores the size the user last chose for this kind.
    m_paperIndex = PaperBox->currentIndex();
    const QString size = paperSize();
    QString name;
    std::optional<velor::report::Report> report =
        velor::printing::ChooseTemplate(*DM, m_kind, size, &name);
    // With no template, the name, engine and pages are cleared, so showReport returns early and
    // the commands that need m_prepared refuse.
    if (!report) {
        m_templateName.clear();
        m_engine = velor::report::ReportEngine();
        m_prepared.reset();
        Preview->setReport(nullptr);
        setBusy(false);
        ShowMsg(QStringLiteral("Rapor Bulunamadı : ") + name, QStringLiteral("Rapor Yok"), this, 1);
        return;
    }
    m_templateName = name;
    m_engine.setReport(std::move(*report));
    // Columns are laid out only on A4 with a grid.
    if (size == QLatin1String("A4") && m_grid) {
        // Settings the user changed but could not save yet stay as they are.
        if (!m_unsaved) {
            const QString xml = velor::printing::SavedColumns(*DM, m_kind, size);
            // A saved non-blank XML means customised columns; otherwise the columns follow the
            // grid.
            m_customised = !xml.trimmed().isEmpty();
            m_columns = m_customised ? ColumnsFromXml(xml) : ColumnsFromGrid(*m_grid);
        }
        layoutColumns();
    }
    // The logo goes in on every load, because the new report replaced the one holding the previous
    // logo.
    velor::printing::PutLogo(m_engine, *DM, velor::printing::ChosenCompanyId(*DM));
    showReport();
}

void Tfrm_Print::layoutColumns() {
    LayoutColumns(m_engine, m_kind, m_columns);
}

void Tfrm_Print::showReport() {
    // No template was found, so there is nothing to feed.
    if (m_templateName.isEmpty())
        return;
    velor::printing::FeedInput in;
    in.kind = m_kind;
    in.companyId = velor::printing::ChosenCompanyId(*DM);
    in.totals = m_totals;
    in.note = m_extras->note();
    in.bank = m_extras->bank();
    if (m_receipt) {
        in.receipt = &*m_receipt;
        // The card balance and currency are passed only when Prepare built the receipt filter.
        if (m_receiptFilter) {
            in.cardBalance = m_receiptFilter->balance();
            in.cardCurrency = m_receiptFilter->currency();
        }
    }
    velor::printing::RegisterDataSets(m_engine, *DM, in);
    // Stamps the engine with the current time before each prepare.
    m_engine.setClock(velor::core::Now());
    m_prepared = m_engine.prepare();
    Preview->setReport(m_prepared);
    // A single space when the report has no name, the same as Open sets.
    setCaption(m_engine.report().name().isEmpty() ? QStringLiteral(" ") : m_engine.report().name());
    setBusy(false);
}

// ---- commands ----

void Tfrm_Print::PrintClick() {
    if (isBusy() || !m_printers->ready())
        return;
    // A blank copies field becomes 1; the count sent is at least 1 even for text that parses to 0.
    if (CopiesEdit->text().trimmed().isEmpty())
        CopiesEdit->setText(QStringLiteral("1"));
    if (m_printers->print(m_prepared.get(), PagesEdit->text(),
                          std::max(1, CopiesEdit->text().toInt())))
        accept();
}

void Tfrm_Print::SaveMenuClick() {
    if (isBusy() || !m_prepared)
        return;
    velor::widgets::ShowPopupMenu(SaveMenu, SaveButton, QPoint(-119, 52));
}

bool Tfrm_Print::ExportClick(ExportFormat format) {
    if (isBusy() || !m_prepared)
        return false;
    // Closes only when the user chose a file and the export succeeded.
    if (!velor::printing::ExportWithDialog(this, *m_prepared, format, m_engine.report().name()))
        return false;
    accept();
    return true;
}

void Tfrm_Print::MailClick() {
    if (isBusy() || !m_prepared || !s_mailWindow)
        return;
    s_mailWindow(this);
}

void Tfrm_Print::FitClick() {
    m_pane->toggleFit();
}

void Tfrm_Print::ZoomIn() {
    m_pane->zoomIn();
}

void Tfrm_Print::ZoomOut() {
    m_pane->zoomOut();
}

void Tfrm_Print::StepCopies(int step) {
    const QString text = CopiesEdit->text().trimmed();
    // Keeps copies between 1 and 99, with a blank field counted as 1. Example: 99 with plus stays
    // 99; 1 with minus stays 1; 5 with minus becomes 4.
    const int copies = text.isEmpty() ? 1 : text.toInt();
    if ((step > 0 && copies < 99) || (step < 0 && copies > 1))
        CopiesEdit->setText(QString::number(copies + step));
}

void Tfrm_Print::DetailsClick() {
    if (isBusy())
        return;
    // Column settings exist only for A4 printouts made from a grid.
    if (paperSize() != QLatin1String("A4") || !m_grid) {
        ShowMsg(QStringLiteral("Sadece A4 üzerinde değişiklik yapılabilir."),
                QStringLiteral("Bilgi"), this, 1);
        return;
    }
    // Edits a copy, so cancelling leaves the current columns as they are.
    TKolonArray columns = m_columns;
    int mode = m_customised ? Tfrm_PrintSet::Customise : Tfrm_PrintSet::FollowGrid;
    if (!ShowPrintSet(this, columns, mode))
        return;
    m_customised = mode == Tfrm_PrintSet::Customise;
    // Choosing to follow the grid drops the edits and rereads the grid; either way the change is
    // marked unsaved, so done saves it.
    m_columns = m_customised ? columns : ColumnsFromGrid(*m_grid);
    m_unsaved = true;
    layoutColumns();
    showReport();
}

void Tfrm_Print::CompanyClick() {
    if (isBusy() || !s_companyEditor)
        return;
    // The chosen company is read at click time, and the logo is put back after a save so the
    // preview shows the edit.
    const int company = velor::printing::ChosenCompanyId(*DM);
    if (!s_companyEditor(this, company))
        return;
    velor::printing::PutLogo(m_engine, *DM, company);
    showReport();
}

void Tfrm_Print::saveColumnsIfUnsaved() {
    if (!m_unsaved || !DM)
        return;
    // Following the grid is saved as empty text, which LoadTemplate reads back as not customised.
    const QString text = m_customised ? ColumnsToXml(m_columns) : QString();
    if (velor::printing::SaveReportLayout(*DM, m_kind, QStringLiteral("A4"), text,
                                          velor::printing::LayoutPart::Columns)) {
        // The flag clears only on success; after a failure the next done tries again.
        m_unsaved = false;
        return;
    }
    ShowMsg(
        QStringLiteral(
            "Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar deneyin."),
        ConnectionTitle, this, 1);
}

// ---- settings and closing ----

void Tfrm_Print::writeSettings() {
    velor::core::IniFile ini(velor::core::SettingsFileName(settingsFolder()));
    // The kind's paper index is always written; the bank keys only for kinds that offer them.
    velor::core::IniFile::KeyValues values{{m_kind, QString::number(m_paperIndex)}};
    if (velor::printing::OffersBankAndNote(m_kind)) {
        values.append({QStringLiteral("Banka"),
                       m_extras->bankOn() ? QStringLiteral("1") : QStringLiteral("0")});
        values.append({QStringLiteral("BankaID"), QString::number(m_extras->bankId())});
    }
    ini.WriteSectionValues(Section, values);
}

void Tfrm_Print::done(int result) {
    if (isBusy())
        return;
    // Skips the settings when no printout got as far as filling the paper box.
    if (!m_kind.isEmpty() && PaperBox->count() > 0) {
        writeSettings();
        saveColumnsIfUnsaved();
    }
    velor::shell::SaveFormSize(this, velor::shell::StoredState(this), settingsFolder());
    // The sets read the data module's tables; nothing may read them once the window is gone.
    m_engine.clearDataSets();
    ShellDialog::done(result);
}

// ---- the one way in ----

void OpenPrint(QWidget* owner, const QString& printKind, velor::widgets::DBGrid* grid) {
    if (!DM)
        return;
    if (!frm_Print)
        frm_Print = new Tfrm_Print(frm_Main); // owned by the main window
    frm_Print->Open(owner, printKind, grid);
    // Runs after the window closed, since Open blocks. Statements leave their table on the last
    // record, lists on the first.
    RecordTable* table = velor::printing::KindTable(*DM, printKind);
    if (table && grid) {
        if (velor::printing::IsStatementKind(printKind))
            table->last();
        else
            table->first();
    }
}
