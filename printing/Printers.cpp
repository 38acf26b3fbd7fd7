/*
 * Keeps the printer list and the printer chosen last in file-level state that lasts for the whole
 * program run. The list is loaded once, on first use, from a replaceable source or else from the
 * system's printer names. PrinterPicker fills a combo box from that list and selects the
 * remembered printer, refuses when the list is empty, and prints the chosen pages and copies,
 * remembering the chosen printer each time.
 */
#include "printing/Printers.h"

#include "printing/PrintExport.h"

#include "platform/report/Printing.h"
#include "platform/widgets/Msg.h"

#include <QComboBox>

#include <optional>

namespace velor::printing {

namespace {

// The list and the printer chosen last live as long as the program, whichever window
// object shows them.
std::function<PrinterList()> s_source;
// Empty means not loaded yet; SetPrinterSource empties it again.
std::optional<PrinterList> s_printers;
QString s_current;

const PrinterList& printers() {
    if (!s_printers) {
        // The list is fetched only once, so printers added later do not appear until
        // SetPrinterSource resets it.
        s_printers = s_source ? s_source()
                              : PrinterList{velor::report::PrinterNames(),
                                            velor::report::DefaultPrinterName()};
    }
    return *s_printers;
}

} // namespace

void SetPrinterSource(std::function<PrinterList()> source) {
    s_source = std::move(source);
    s_printers.reset();
    s_current.clear();
}

QString CurrentPrinter() {
    return s_current;
}

void PrinterPicker::fill() {
    const PrinterList& list = printers();
    // The box is refilled the first time and whenever the count differs; a list with the same
    // count keeps its items.
    if (!m_filled || m_box->count() != list.names.size()) {
        m_box->clear();
        m_box->addItems(list.names);
        m_filled = true;
    }
    // On first use the system's default printer is chosen.
    if (s_current.isEmpty())
        s_current = list.defaultName;
    const int index =
        m_box->findText(s_current.trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name that is not found (-1) selects the first printer; an empty box gets index -1.
    m_box->setCurrentIndex(m_box->count() ? std::max(index, 0) : -1);
}

bool PrinterPicker::ready() const {
    if (m_box->count() > 0)
        return true;
    // An empty list shows a message and reports false.
    ShowMsg(QStringLiteral("Yüklü Yazıcı Bulunamadı. Lütfen kontrol edin."),
            QStringLiteral("Yazıcı Bulunamadı !"), m_box->window(), 1);
    return false;
}

bool PrinterPicker::print(const velor::report::PreparedReport* report, const QString& pages,
                          int copies) {
    // The choice is remembered before the null check, so it is kept even when there is no report
    // to print.
    s_current = m_box->currentText();
    if (!report)
        return false;
    QString error;
    if (!velor::report::PrintReport(*report, s_current, pages, copies, &error)) {
        // A printout that never left must not look as if it did.
        ShowOutputFailure(
            m_box->window(),
            QStringLiteral("Yazdırma işlemi tamamlanamadı. Lütfen yazıcıyı kontrol edin."),
            QStringLiteral("Yazdırılamadı"), error);
        return false;
    }
    return true;
}

} // namespace velor::printing
