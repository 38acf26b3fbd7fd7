#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

namespace velor::report {
class PreparedReport;
}

namespace velor::printing {

// The printers offered and the one the system prints on when none is chosen.
struct PrinterList {
    QStringList names;
    QString defaultName;
};

// Where the list comes from; the system's printers when not set. Setting it forgets the
// list and the printer chosen.
void SetPrinterSource(std::function<PrinterList()> source);
// The printer chosen last, kept for the whole program run.
QString CurrentPrinter();

// The print window's "Hedef": the printers, listed once per program run, with the printer
// chosen last (else the default one) selected.
class PrinterPicker {
public:
    explicit PrinterPicker(QComboBox* box)
        : m_box(box) {}

    void fill();
    // False, saying so, when the system has no printer.
    bool ready() const;
    // Prints on the selected printer, which becomes the one chosen. Says so when the printout
    // failed; true once the pages went to the printer.
    bool print(const velor::report::PreparedReport* report, const QString& pages, int copies);

private:
    QComboBox* m_box;
    bool m_filled = false;
};

} // namespace velor::printing
