/*
 * Turns a prepared report into a saved file. A fixed table pairs each export format with its menu
 * text and its file dialog filter, and MakeExportMenu builds one menu item per table row.
 * ExportWithDialog asks for a file name, stores the chosen folder in a file-level variable that
 * later dialogs open in, and then runs the export behind a progress dialog. ReportFileName turns
 * the template's report name into the proposed file name, and ShowOutputFailure is the shared
 * message for a failed export or printout.
 */
#include "printing/PrintExport.h"

#include "platform/widgets/Msg.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velor::printing {

namespace {

using velor::report::ExportFormat;

// One row of the save menu; `filter` is the QFileDialog name filter for that format, and both
// strings are UTF-8, converted with fromUtf8 where they are used.
struct ExportEntry {
    ExportFormat format;
    const char* menuText;
    const char* filter;
};

// The save menu's items and the file types they offer.
const ExportEntry Exports[] = {
    {ExportFormat::Pdf, "PDF  -  Adobe Reader", "Adobe Reader Dosyası (*.pdf)"},
    {ExportFormat::Xls, "XLS  -  Microsoft Excel", "Microsoft Excel Dosyası (*.xls)"},
    {ExportFormat::Xlsx, "XLSX  -  Microsoft Excel ", "Microsoft Excel Dosyası (*.xlsx)"},
    {ExportFormat::Doc, "DOC  -  Microsoft Word", "Microsoft Word Dosyası (*.doc)"},
    {ExportFormat::Jpg, "JPG  -  Resim Dosyası", "Resim Dosyası (*.jpg)"},
    {ExportFormat::Ods, "ODS  -  Open Office", "Open Office Dosyası (*.ods)"},
    {ExportFormat::Odt, "ODT  -  Open Office", "Open Office Dosyası (*.odt)"},
};

// Linear search of the table; a format that is not in it falls back to the first row, the PDF one.
const ExportEntry& exportEntry(ExportFormat format) {
    for (const ExportEntry& e : Exports) {
        if (e.format == format)
            return e;
    }
    // Example: a format missing from Exports gets the "*.pdf" filter here.
    return Exports[0];
}

// The folder chosen last, for the whole program run.
QString s_exportFolder;

// Order of preference: the folder used for the last export if it still exists, else the user's
// Documents location, else the home directory. A folder deleted since the last export falls
// through to Documents.
QString exportFolder() {
    if (!s_exportFolder.isEmpty() && QDir(s_exportFolder).exists())
        return s_exportFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// The file the user chose; empty when cancelled.
QString askFile(QWidget* parent, ExportFormat format, const QString& reportName) {
    const QString extension = velor::report::ExportExtension(format);
    QFileDialog dialog(parent, QStringLiteral("Kaydet"), exportFolder(),
                       QString::fromUtf8(exportEntry(format).filter));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The default suffix is appended when the user types a name without an extension.
    dialog.setDefaultSuffix(extension);
    // Proposes the sanitised report name with the format's extension after a dot. For example, "
    // Ekstre/Ocak " becomes "Ekstre_Ocak." followed by that extension.
    dialog.selectFile(ReportFileName(reportName) + u'.' + extension);
    // A cancelled dialog and an empty selection both give an empty string, which ExportWithDialog
    // reads as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// A report name comes with the template, which the user may have designed: it names a file
// in the chosen folder, never a path.
QString ReportFileName(const QString& reportName) {
    QString name = reportName.trimmed();
    // Matches backslash, slash, colon, the wildcard and quote characters, angle brackets, the pipe
    // and control characters, so the name cannot carry a folder part. The expression is static and
    // is built only once.
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    name.replace(unsafe, QStringLiteral("_"));
    // Leading dots are dropped, so the result cannot be "." or "..". Example: "../a:b" becomes
    // ".._a_b" after the replacement and "_a_b" here.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // A name that is blank or made only of dots ends up as "Rapor".
    return name.isEmpty() ? QStringLiteral("Rapor") : name;
}

QMenu* MakeExportMenu(QWidget* parent, const std::function<void(ExportFormat)>& chosen) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    for (const ExportEntry& e : Exports) {
        // Separators go between items only, never before the first one.
        if (&e != &Exports[0])
            menu->addSeparator();
        const ExportFormat format = e.format;
        // The lambda captures its own copy of `format` and of `chosen`, so each item passes its
        // own format and still works after the caller's function object is gone. Using `menu` as
        // the context ties each connection to the menu's lifetime.
        menu->addAction(QString::fromUtf8(e.menuText), menu, [chosen, format] { chosen(format); });
    }
    return menu;
}

bool ExportWithDialog(QWidget* parent, const velor::report::PreparedReport& report,
                      ExportFormat format, const QString& reportName) {
    const QString file = askFile(parent, format, reportName);
    if (file.isEmpty())
        return false;
    // The folder is stored before the export runs, so it is proposed again next time even if this
    // export fails.
    s_exportFolder = QFileInfo(file).absolutePath();

    // A null cancel text shows no cancel button. The range starts at the report's page count.
    QProgressDialog progress(QStringLiteral("Kaydediliyor..."), QString(), 0, report.pageCount(),
                             parent);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog only appears when the export takes longer than half a second.
    progress.setMinimumDuration(500);
    velor::report::ExportOptions options;
    // The exporter's own total replaces the maximum on every call; the callback returns true on
    // every call.
    options.progress = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return true;
    };
    QString error;
    const bool ok = velor::report::ExportReport(report, format, file, options, &error);
    // Resetting closes the progress dialog before any failure message is shown.
    progress.reset();
    if (!ok) {
        ShowOutputFailure(
            parent,
            QStringLiteral("Dosya kaydedilemedi. Lütfen klasörü ve dosya adını kontrol edin."),
            QStringLiteral("Kaydedilemedi"), error);
    }
    return ok;
}

void ShowOutputFailure(QWidget* parent, const QString& text, const QString& title,
                       const QString& reason) {
    // The reason goes after a blank line, and only when there is one.
    ShowMsg(text + (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason), title, parent,
            1);
}

} // namespace velor::printing
