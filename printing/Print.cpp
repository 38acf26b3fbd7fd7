#include "printing/Print.h"

#include "printing/BuiltinTemplates.h"
#include "printing/PrintSet.h"
#include "printing/ReportLayouts.h"

#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/report/Preview.h"
#include "platform/report/Printing.h"
#include "platform/report/RecordTableDataSet.h"
#include "platform/report/TemplateXml.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/PopupMenu.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"

#include "core/Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QVBoxLayout>

QPointer<Tfrm_Print> frm_Print;

namespace {

namespace fld = velor::data::fld;
namespace kind = velor::printing::kind;
using velor::report::ExportFormat;
using velor::report::RecordTableDataSet;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
using velor::widgets::Button;
using velor::widgets::ImageButton;

const QString Section = QStringLiteral("PRINT");
const QString ConnectionText = QStringLiteral(
    "Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar deneyin.");
const QString ConnectionTitle = QStringLiteral("Bağlantı Kurulamadı");

// The printer list and the printer chosen last live as long as the program, whichever
// window object shows them.
std::function<Tfrm_Print::Printers()> s_printerSource;
std::optional<Tfrm_Print::Printers> s_printers;
QString s_currentPrinter;
std::function<bool(QWidget*, int)> s_companyEditor;
std::function<void(Tfrm_Print*)> s_mailWindow;
QString s_exportFolder;

Tfrm_Print::Printers systemPrinters() {
    return {velor::report::PrinterNames(), velor::report::DefaultPrinterName()};
}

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

const ExportEntry& exportEntry(ExportFormat format) {
    for (const ExportEntry& e : Exports) {
        if (e.format == format)
            return e;
    }
    return Exports[0];
}

} // namespace

// A report name comes with the template, which the user may have designed: it names a file
// in the chosen folder, never a path.
QString velor::printing::ReportFileName(const QString& reportName) {
    QString name = reportName.trimmed();
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Rapor") : name;
}

namespace {

QString exportFolder() {
    if (!s_exportFolder.isEmpty() && QDir(s_exportFolder).exists())
        return s_exportFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

RecordId recordById(const RecordTable& table, int idField, int id) {
    for (const RecordId rec : table.allRecords()) {
        if (table.integer(rec, idField) == id)
            return rec;
    }
    return NoRecord;
}

// The paper size box saves pending column settings before its list opens, so the saved
// layout of the size being left is current whichever size the user picks.
class PaperSizeBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("PrintCaption"));
    return label;
}

} // namespace

// ---- construction ----

Tfrm_Print::Tfrm_Print(QWidget* parent)
    : ShellDialog(parent, QStringLiteral(" ")) {
    setObjectName(QStringLiteral("frm_Print"));
    setSizeGripEnabled(true);
    buildWindow();
    buildMenus();
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(1);
    connect(&m_prepareTimer, &QTimer::timeout, this, &Tfrm_Print::Prepare);
}

Tfrm_Print::~Tfrm_Print() = default;

void Tfrm_Print::buildWindow() {
    auto* row = new QHBoxLayout(inputPanel());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftStrip = buildLeftStrip();
    row->addWidget(m_leftStrip);
    Preview = new velor::report::ReportPreview(inputPanel());
    Preview->setObjectName(QStringLiteral("frxPreview1"));
    Preview->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(Preview, 1);
    RightPanel = buildRightPanel();
    row->addWidget(RightPanel);
    resize(1100, 760);
}

QWidget* Tfrm_Print::buildLeftStrip() {
    auto* strip = new QWidget(inputPanel());
    strip->setFixedWidth(44);
    auto make = [strip](const char* picture, const char* hint, auto slot, auto* self) {
        auto* b = new ImageButton(QString::fromLatin1(picture), QString::fromUtf8(hint), strip);
        b->setFixedSize(34, 34);
        QObject::connect(b, &QToolButton::clicked, self, slot);
        return b;
    };
    FitButton = make(
        "fit", "Genişliğe Sığdır ( Ctrl+S )", [this] { FitClick(); }, this);
    ZoomInButton = make(
        "zoom-in", "Yakınlaştır ( Ctrl+Z )", [this] { ZoomIn(); }, this);
    ZoomOutButton = make(
        "zoom-out", "Uzaklaştır ( Ctrl+A )", [this] { ZoomOut(); }, this);
    FirstPageButton = make(
        "first-page", "İlk Sayfa ( Home )", [this] { Preview->firstPage(); }, this);
    LastPageButton = make(
        "last-page", "Son Sayfa ( End )", [this] { Preview->lastPage(); }, this);
    strip->installEventFilter(this);
    return strip;
}

// The strip's buttons sit around the window's vertical middle: three above, two below.
void Tfrm_Print::placeLeftStrip() {
    const int middle = mapFromGlobal(m_leftStrip->mapToGlobal(QPoint())).y();
    const int mid = height() / 2 - middle;
    const std::pair<ImageButton*, int> places[] = {{FitButton, -190},
                                                   {ZoomInButton, -130},
                                                   {ZoomOutButton, -70},
                                                   {FirstPageButton, 10},
                                                   {LastPageButton, 70}};
    for (const auto& [button, dy] : places)
        button->move(5, mid + dy);
}

QWidget* Tfrm_Print::buildRightPanel() {
    auto* panel = new QWidget(inputPanel());
    panel->setObjectName(QStringLiteral("PanelRight"));
    panel->setFixedWidth(260);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(6);

    v->addWidget(captionLabel(QStringLiteral("Hedef"), panel));
    PrinterBox = new QComboBox(panel);
    PrinterBox->setObjectName(QStringLiteral("ComboBox1"));
    v->addWidget(PrinterBox);

    v->addWidget(captionLabel(QStringLiteral("Sayfalar ( Ör. 1-5,8,11-13 )"), panel));
    PagesEdit = new QLineEdit(panel);
    PagesEdit->setObjectName(QStringLiteral("Edit1"));
    PagesEdit->setMaxLength(15);
    PagesEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9,-]{0,15}")), PagesEdit));
    PagesEdit->installEventFilter(this);
    v->addWidget(PagesEdit);

    v->addWidget(captionLabel(QStringLiteral("Kopya"), panel));
    auto* copies = new QHBoxLayout;
    CopiesEdit = new QLineEdit(QStringLiteral("1"), panel);
    CopiesEdit->setObjectName(QStringLiteral("Edit2"));
    CopiesEdit->setMaxLength(2);
    CopiesEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}")), CopiesEdit));
    MinusButton = new Button(QStringLiteral("-"), panel);
    PlusButton = new Button(QStringLiteral("+"), panel);
    for (Button* b : {MinusButton, PlusButton}) {
        b->setFixedWidth(34);
        b->setAutoDefault(false);
    }
    copies->addWidget(CopiesEdit, 1);
    copies->addWidget(MinusButton);
    copies->addWidget(PlusButton);
    v->addLayout(copies);
    connect(PlusButton, &QPushButton::clicked, this, [this] { StepCopies(1); });
    connect(MinusButton, &QPushButton::clicked, this, [this] { StepCopies(-1); });

    v->addWidget(captionLabel(QStringLiteral("Kağıt Boyutu"), panel));
    auto* paper = new PaperSizeBox(panel);
    paper->beforePopup = [this] {
        saveColumnsIfUnsaved();
    };
    PaperBox = paper;
    PaperBox->setObjectName(QStringLiteral("ComboBox2"));
    v->addWidget(PaperBox);
    connect(PaperBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet && !isBusy())
            LoadTemplate();
    });

    DetailsButton = new Button(QStringLiteral("Ayrıntılar"), panel);
    DetailsButton->setAutoDefault(false);
    connect(DetailsButton, &QPushButton::clicked, this, &Tfrm_Print::DetailsClick);
    v->addWidget(DetailsButton);
    v->addSpacing(8);

    BankCheck = new QCheckBox(QStringLiteral("Banka Ekle"), panel);
    velor::widgets::SetHint(BankCheck, QStringLiteral("Banka Ekle ( Ctrl+B )"));
    v->addWidget(BankCheck);
    BankBox = new QComboBox(panel);
    v->addWidget(BankBox);
    NoteCheck = new QCheckBox(QStringLiteral("Not Ekle"), panel);
    velor::widgets::SetHint(NoteCheck, QStringLiteral("Notları Ekle ( Ctrl+N )"));
    v->addWidget(NoteCheck);
    connect(BankCheck, &QCheckBox::toggled, this, [this] {
        if (!m_quiet)
            applyBankDetails(true);
    });
    connect(BankBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            applyBankDetails(true);
    });
    connect(NoteCheck, &QCheckBox::toggled, this, [this] {
        if (!m_quiet)
            applyNoteText(true);
    });
    v->addStretch(1);

    PrintButton = new Button(QStringLiteral("Yazdır"), QStringLiteral("Yazdır ( Ctrl+Y )"), panel);
    PrintButton->setAccent(true);
    MailButton =
        new Button(QStringLiteral("E-Posta"), QStringLiteral("E-Posta Gönder ( Ctrl+E )"), panel);
    SaveButton = new Button(QStringLiteral("Kaydet"), QStringLiteral("Kaydet ( Ctrl+K )"), panel);
    CompanyButton = new ImageButton(QStringLiteral("company"),
                                    QStringLiteral("Firma Bilgiler ve Logo ( Ctrl+F )"), panel);
    CloseButton = velor::widgets::MakeCloseButton(this, panel);
    for (Button* b : {PrintButton, MailButton, SaveButton, CloseButton}) {
        b->setAutoDefault(false);
        v->addWidget(b);
    }
    auto* companyRow = new QHBoxLayout;
    companyRow->addStretch(1);
    companyRow->addWidget(CompanyButton);
    v->insertLayout(v->count() - 1, companyRow);
    connect(PrintButton, &QPushButton::clicked, this, &Tfrm_Print::PrintClick);
    connect(SaveButton, &QPushButton::clicked, this, &Tfrm_Print::SaveMenuClick);
    connect(MailButton, &QPushButton::clicked, this, &Tfrm_Print::MailClick);
    connect(CompanyButton, &QToolButton::clicked, this, &Tfrm_Print::CompanyClick);
    return panel;
}

void Tfrm_Print::buildMenus() {
    SaveMenu = new QMenu(this);
    SaveMenu->setObjectName(QStringLiteral("PopupMenu2"));
    bool first = true;
    for (const ExportEntry& e : Exports) {
        if (!first)
            SaveMenu->addSeparator();
        first = false;
        const ExportFormat format = e.format;
        SaveMenu->addAction(QString::fromUtf8(e.menuText), this,
                            [this, format] { ExportClick(format); });
    }

    using QKS = QKeySequence;
    PreviewMenu = new QMenu(this);
    PreviewMenu->setObjectName(QStringLiteral("PopupMenu1"));
    FitAction =
        PreviewMenu->addAction(QStringLiteral("Genişliğe Sığdır"), this, &Tfrm_Print::FitClick);
    FitAction->setShortcut(QKS(Qt::CTRL | Qt::Key_S));
    PreviewMenu->addSeparator();
    PreviewMenu->addAction(QStringLiteral("Yakınlaştır"), this, &Tfrm_Print::ZoomIn)
        ->setShortcut(QKS(Qt::CTRL | Qt::Key_Z));
    PreviewMenu->addAction(QStringLiteral("Uzaklaştır"), this, &Tfrm_Print::ZoomOut)
        ->setShortcut(QKS(Qt::CTRL | Qt::Key_A));
    PreviewMenu->addSeparator();
    PreviewMenu
        ->addAction(QStringLiteral("İlk Sayfa"), Preview, &velor::report::ReportPreview::firstPage)
        ->setShortcut(QKS(Qt::Key_Home));
    PreviewMenu
        ->addAction(QStringLiteral("Son Sayfa"), Preview, &velor::report::ReportPreview::lastPage)
        ->setShortcut(QKS(Qt::Key_End));
    PreviewMenu->addSeparator();
    PreviewMenu->addAction(QStringLiteral("Yazdır"), this, &Tfrm_Print::PrintClick)
        ->setShortcut(QKS(Qt::CTRL | Qt::Key_Y));
    QAction* mail = PreviewMenu->addAction(QStringLiteral("E-Posta"), this, &Tfrm_Print::MailClick);
    mail->setShortcut(QKS(Qt::CTRL | Qt::Key_E));
    PreviewMenu->addAction(QStringLiteral("Kaydet"), this, &Tfrm_Print::SaveMenuClick)
        ->setShortcut(QKS(Qt::CTRL | Qt::Key_K));
    PreviewMenu->addSeparator();
    QAction* company =
        PreviewMenu->addAction(QStringLiteral("Firma Bilgileri"), this, &Tfrm_Print::CompanyClick);
    company->setShortcut(QKS(Qt::CTRL | Qt::Key_F));
    PreviewMenu->addAction(QStringLiteral("Kapat"), this, &QDialog::reject)
        ->setShortcut(QKS(Qt::Key_Escape));
    // The menu's shortcuts are shown only; the window's key handling runs them.
    for (QAction* a : PreviewMenu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    connect(PreviewMenu, &QMenu::aboutToShow, this, [company, mail] {
        company->setEnabled(static_cast<bool>(s_companyEditor));
        mail->setEnabled(static_cast<bool>(s_mailWindow));
    });
    connect(Preview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PreviewMenu->popup(Preview->mapToGlobal(at)); });
}

// ---- seams ----

void Tfrm_Print::SetPrinterSource(std::function<Printers()> source) {
    s_printerSource = std::move(source);
    s_printers.reset();
    s_currentPrinter.clear();
}

QString Tfrm_Print::currentPrinter() {
    return s_currentPrinter;
}

void Tfrm_Print::SetCompanyEditor(std::function<bool(QWidget*, int)> editor) {
    s_companyEditor = std::move(editor);
}

void Tfrm_Print::SetMailWindow(std::function<void(Tfrm_Print*)> opener) {
    s_mailWindow = std::move(opener);
}

void Tfrm_Print::MailClick() {
    if (isBusy() || !m_prepared || !s_mailWindow)
        return;
    s_mailWindow(this);
}

// ---- opening ----

void Tfrm_Print::Open(QWidget* owner, const QString& printKind, velor::widgets::DBGrid* grid) {
    m_owner = owner;
    m_kind = printKind;
    m_grid = grid;
    m_unsaved = false;
    m_customised = false;
    m_columns.clear();
    m_prepared.reset();
    m_engine = velor::report::ReportEngine();
    m_templateName.clear();
    m_totals.clear();
    fillPrinters();

    const velor::core::IniFile ini(settingsFile());
    m_paperIndex = ini.ReadInteger(Section, printKind, 0);
    m_bankOn = ini.ReadInteger(Section, QStringLiteral("Banka"), 0) == 1;
    m_bankId = ini.ReadInteger(Section, QStringLiteral("BankaID"), 0);

    m_note.clear();
    m_noteCache.reset();
    m_bank = {};
    m_receipt.reset();
    if (printKind == kind::DataDetay) {
        QWidget* w = owner;
        while (w && !dynamic_cast<velor::printing::ReceiptSource*>(w))
            w = w->parentWidget();
        if (w)
            m_receipt = dynamic_cast<velor::printing::ReceiptSource*>(w)->receiptInput();
    }
    m_quiet = true;
    BankCheck->hide();
    NoteCheck->hide();
    BankBox->hide();
    BankCheck->setChecked(false);
    NoteCheck->setChecked(false);
    if (velor::printing::OffersBankAndNote(printKind)) {
        fillBankBox();
        BankCheck->setChecked(m_bankOn && BankBox->count() > 0);
        BankCheck->show();
        NoteCheck->show();
    }
    m_quiet = false;

    const bool dark = velor::widgets::DarkLook();
    Preview->setColors(dark ? QColor(35, 35, 35) : QColor(242, 242, 242),
                       dark ? QColor(210, 95, 75) : QColor(247, 118, 102));
    Preview->setReport(nullptr);
    Preview->setZoom(1.0);
    setFitCaption(false);
    CompanyButton->setEnabled(static_cast<bool>(s_companyEditor));
    MailButton->setEnabled(static_cast<bool>(s_mailWindow));
    CopiesEdit->setText(QStringLiteral("1"));
    PagesEdit->clear();
    setCaption(QStringLiteral(" "));

    const QString folder = frm_Main ? frm_Main->SettingsFolder : SettingsFolder();
    const int state = velor::shell::RestoreFormSize(this, folder);
    setWindowState(state == velor::shell::MaximizedState ? Qt::WindowMaximized : Qt::WindowNoState);
    if (QWidget* over = frm_Main ? static_cast<QWidget*>(frm_Main) : owner)
        setCentreOver(over->window());

    setBusy(true);
    m_prepareTimer.start();
    exec();
    m_prepareTimer.stop();
    m_receiptFilter.reset();
}

void Tfrm_Print::fillPrinters() {
    if (!s_printers)
        s_printers = s_printerSource ? s_printerSource() : systemPrinters();
    if (!m_printersFilled || PrinterBox->count() != s_printers->names.size()) {
        PrinterBox->clear();
        PrinterBox->addItems(s_printers->names);
        m_printersFilled = true;
    }
    if (s_currentPrinter.isEmpty())
        s_currentPrinter = s_printers->defaultName;
    const QString wanted = s_currentPrinter.trimmed();
    int index = 0;
    for (int i = 0; i < PrinterBox->count(); ++i) {
        if (PrinterBox->itemText(i) == wanted) {
            index = i;
            break;
        }
    }
    PrinterBox->setCurrentIndex(PrinterBox->count() ? index : -1);
}

void Tfrm_Print::fillBankBox() {
    BankBox->clear();
    int selected = 0;
    for (const velor::printing::BankItem& item : velor::printing::BankItems(*DM)) {
        if (item.id == m_bankId)
            selected = BankBox->count();
        BankBox->addItem(item.text, item.id);
    }
    if (BankBox->count())
        BankBox->setCurrentIndex(selected);
}

// ---- preparation ----

int Tfrm_Print::companyId() const {
    if (frm_Main && frm_Main->CompanyID > 0)
        return frm_Main->CompanyID;
    // Without the main window (a window under test) the chosen company is T_Firma's current
    // row, as for the loaders.
    const RecordId rec = DM->T_Firma.currentRecord();
    return rec == NoRecord ? 0 : DM->T_Firma.integer(rec, fld::Firma::ID);
}

void Tfrm_Print::Prepare() {
    if (!DM)
        return;
    computeListData();
    if (m_receipt)
        m_receiptFilter = std::make_unique<velor::printing::ReceiptCardFilter>(*DM, *m_receipt);
    if (velor::printing::OffersBankAndNote(m_kind)) {
        applyBankDetails(false);
        applyNoteText(false);
    }
    const int company = companyId();
    if (m_loadedCompany != company || company == 0 || m_loadedSession != DM->SessionID) {
        if (!loadSavedTemplates()) {
            // The window closes before it has shown anything.
            ShowMsg(QStringLiteral("Rapor dosyaları yüklenemedi. Lütfen internet bağlantınızı "
                                   "kontrol edin ve tekrar deneyin."),
                    ConnectionTitle, this, 1);
            setBusy(false);
            reject();
            return;
        }
        m_loadedCompany = company;
        m_loadedSession = DM->SessionID;
    }
    m_quiet = true;
    PaperBox->clear();
    PaperBox->addItems(velor::printing::PaperSizes(m_kind));
    PaperBox->setCurrentIndex(m_paperIndex >= 0 && m_paperIndex < PaperBox->count() ? m_paperIndex
                                                                                    : 0);
    m_quiet = false;
    LoadTemplate();
}

bool Tfrm_Print::loadSavedTemplates() {
    if (!velor::shell::RunGuarded("saved report layouts", [] { return DM->LoadReportTemplates(); }))
        return false;
    const int company = companyId();
    const RecordId rec = recordById(DM->T_Firma, fld::Firma::ID, company);
    if (rec != NoRecord && DM->T_Firma.blob(rec, fld::Firma::LOGO).isEmpty())
        velor::shell::RunGuarded("company logo",
                                 [company] { return DM->LoadCompanyLogo(company); });
    return true;
}

void Tfrm_Print::computeListData() {
    m_totals = velor::printing::IsListKind(m_kind) ? velor::printing::ListTotals(*DM, m_kind)
                                                   : QList<velor::printing::TotalsRow>();
}

QString Tfrm_Print::paperSize() const {
    return PaperBox->currentText();
}

void Tfrm_Print::LoadTemplate() {
    m_paperIndex = PaperBox->currentIndex();
    const QString size = paperSize();
    std::optional<velor::report::Report> report;
    const QString saved = velor::printing::SavedTemplate(*DM, m_kind, size);
    if (!saved.trimmed().isEmpty()) {
        report = velor::report::ReadTemplate(saved.toUtf8());
        if (report)
            m_templateName = m_kind + QStringLiteral("_") + size;
    }
    if (!report) {
        const QString name = velor::printing::BuiltinTemplateName(m_kind, size);
        report = velor::printing::LoadBuiltinTemplate(name);
        if (!report) {
            m_templateName.clear();
            m_engine = velor::report::ReportEngine();
            m_prepared.reset();
            Preview->setReport(nullptr);
            setBusy(false);
            ShowMsg(QStringLiteral("Rapor Bulunamadı : ") + name, QStringLiteral("Rapor Yok"), this,
                    1);
            return;
        }
        m_templateName = name;
    }
    m_engine.setReport(std::move(*report));
    if (size == QLatin1String("A4") && m_grid) {
        // Settings the user changed but could not save yet stay as they are.
        if (!m_unsaved) {
            const QString xml = velor::printing::SavedColumns(*DM, m_kind, size);
            m_customised = !xml.trimmed().isEmpty();
            m_columns = m_customised ? ColumnsFromXml(xml) : ColumnsFromGrid(*m_grid);
        }
        layoutColumns();
    }
    putLogo();
    showReport();
}

void Tfrm_Print::layoutColumns() {
    LayoutColumns(m_engine, m_kind, m_columns);
}

void Tfrm_Print::putLogo() {
    velor::report::Picture* logo = m_engine.report().picture(QStringLiteral("FLogo"));
    if (!logo)
        return;
    const RecordId rec = recordById(DM->T_Firma, fld::Firma::ID, companyId());
    QImage image;
    if (rec != NoRecord)
        image = QImage::fromData(DM->T_Firma.blob(rec, fld::Firma::LOGO));
    logo->setImage(image);
}

void Tfrm_Print::registerDataSets() {
    using velor::report::MapDataSet;
    TDM& dm = *DM;
    m_engine.clearDataSets();
    for (const QString& k :
         {kind::CariKart, kind::CariHesap, kind::KasaKart, kind::KasaHesap, kind::BankaKart,
          kind::BankaHesap, kind::Hatirlatma, kind::RaporCari}) {
        m_engine.registerDataSet(
            k, std::make_shared<RecordTableDataSet>(*velor::printing::KindTable(dm, k)));
    }
    // A statement's card block reads the card whose movements are loaded, wherever the card
    // list's cursor stands.
    if (m_kind == kind::CariHesap)
        m_engine.registerDataSet(kind::CariKart,
                                 std::make_shared<RecordTableDataSet>(
                                     dm.T_CariKart, dm.CariCardRecord(dm.LoadedCariID)));
    else if (m_kind == kind::KasaHesap)
        m_engine.registerDataSet(kind::KasaKart,
                                 std::make_shared<RecordTableDataSet>(
                                     dm.T_KasaKart, dm.KasaCardRecord(dm.LoadedKasaID)));
    else if (m_kind == kind::BankaHesap)
        m_engine.registerDataSet(kind::BankaKart,
                                 std::make_shared<RecordTableDataSet>(
                                     dm.T_BankaKart, dm.BankaCardRecord(dm.LoadedBankaID)));

    m_engine.registerDataSet(QStringLiteral("Toplam"), velor::printing::TotalsDataSet(m_totals));
    m_engine.registerDataSet(QStringLiteral("Firma"),
                             std::make_shared<RecordTableDataSet>(
                                 dm.T_Firma, recordById(dm.T_Firma, fld::Firma::ID, companyId())));
    const RecordTable* table = velor::printing::KindTable(dm, m_kind);
    QVariantMap user{{QStringLiteral("KAYIT"), table ? table->rowCount() : 0},
                     {QStringLiteral("NOTES"), m_note},
                     {QStringLiteral("BANKAADI"), m_bank.bankaAdi},
                     {QStringLiteral("HESAPADI"), m_bank.hesapAdi},
                     {QStringLiteral("IBAN"), m_bank.iban}};
    if (velor::printing::IsListKind(m_kind))
        user.insert(QStringLiteral("TCOUNT"), int(m_totals.size()));
    m_engine.registerDataSet(QStringLiteral("UserDetay"), MapDataSet::single(user));
    if (m_receipt) {
        const velor::Amount balance =
            m_receiptFilter ? m_receiptFilter->balance() : velor::Amount();
        const QString currency = m_receiptFilter ? m_receiptFilter->currency() : QString();
        m_engine.registerDataSet(QStringLiteral("DataDetay"),
                                 velor::printing::ReceiptDataSet(*m_receipt, balance, currency));
    }
    m_engine.registerDataSet(QStringLiteral("xCariKart"),
                             std::make_shared<RecordTableDataSet>(dm.X_CariKart));
    m_engine.registerDataSet(QStringLiteral("xKasaKart"),
                             std::make_shared<RecordTableDataSet>(dm.X_KasaKart));
    m_engine.registerDataSet(QStringLiteral("xBankaKart"),
                             std::make_shared<RecordTableDataSet>(dm.X_BankaKart));
}

void Tfrm_Print::showReport() {
    if (m_templateName.isEmpty())
        return;
    registerDataSets();
    m_engine.setClock(velor::core::Now());
    m_prepared = m_engine.prepare();
    Preview->setReport(m_prepared);
    setCaption(m_engine.report().name().isEmpty() ? QStringLiteral(" ") : m_engine.report().name());
    setBusy(false);
}

// ---- bank details and notes ----

void Tfrm_Print::applyBankDetails(bool fromControl) {
    if (!BankCheck->isHidden() && BankCheck->isChecked()) {
        if (DM->X_BankaKart.totalCount() == 0 || BankBox->count() == 0) {
            ShowMsg(QStringLiteral("Banka Kartı Bulunamadı. Lütfen önce Banka Kartı ekleyiniz."),
                    QStringLiteral("Banka Kartı Bulunamadı !"), this, 1);
            m_quiet = true;
            BankCheck->setChecked(false);
            m_quiet = false;
            m_bankOn = false;
            m_bank = {};
            BankBox->hide();
            Preview->setFocus();
        } else {
            m_bankOn = true;
            BankBox->show();
            m_bankId = BankBox->currentData().toInt();
            m_bank = {};
            for (const velor::printing::BankItem& item : velor::printing::BankItems(*DM)) {
                if (item.id == m_bankId)
                    m_bank = item;
            }
        }
    } else {
        m_bankOn = false;
        BankBox->hide();
        m_bank = {};
    }
    if (fromControl)
        showReport();
}

void Tfrm_Print::applyNoteText(bool fromControl) {
    if (!NoteCheck->isHidden() && NoteCheck->isChecked()) {
        if (!m_noteCache)
            m_noteCache = fetchNote();
        m_note = *m_noteCache;
    } else {
        m_note.clear();
    }
    if (fromControl)
        showReport();
}

QString Tfrm_Print::fetchNote() const {
    TDM& dm = *DM;
    QString group;
    int id = 0;
    auto cardNote = [&](const RecordTable& t, RecordId rec, int idField, int noteField,
                        const char* g) {
        if (rec != NoRecord && t.integer(rec, noteField) == 1) {
            group = QString::fromLatin1(g);
            id = t.integer(rec, idField);
        }
    };
    if (m_kind == kind::CariHesap) {
        cardNote(dm.T_CariKart, dm.CariCardRecord(dm.LoadedCariID), fld::CariKart::ID,
                 fld::CariKart::NOTE, "CK");
    } else if (m_kind == kind::KasaHesap) {
        cardNote(dm.T_KasaKart, dm.KasaCardRecord(dm.LoadedKasaID), fld::KasaKart::ID,
                 fld::KasaKart::NOTE, "KK");
    } else if (m_kind == kind::BankaHesap) {
        cardNote(dm.T_BankaKart, dm.BankaCardRecord(dm.LoadedBankaID), fld::BankaKart::ID,
                 fld::BankaKart::NOTE, "BK");
    } else if (m_kind == kind::DataDetay && m_receipt) {
        if (m_receipt->newMovement)
            return m_receipt->pendingNote.trimmed();
        if (m_receipt->noteMarked && m_receipt->movementId > 0) {
            group = QStringLiteral("DH");
            id = m_receipt->movementId;
        }
    }
    if (group.isEmpty())
        return {};
    QString reply;
    if (!dm.PostRequest(QStringLiteral("islem=velor.get_not&dep=") + group +
                            QStringLiteral("&depid=") + QString::number(id),
                        reply))
        return {};
    return reply.trimmed();
}

// ---- commands ----

void Tfrm_Print::PrintClick() {
    if (isBusy())
        return;
    if (PrinterBox->count() == 0) {
        ShowMsg(QStringLiteral("Yüklü Yazıcı Bulunamadı. Lütfen kontrol edin."),
                QStringLiteral("Yazıcı Bulunamadı !"), this, 1);
        return;
    }
    if (CopiesEdit->text().trimmed().isEmpty())
        CopiesEdit->setText(QStringLiteral("1"));
    s_currentPrinter = PrinterBox->currentText();
    if (!m_prepared)
        return;
    QString error;
    const int copies = std::max(1, CopiesEdit->text().toInt());
    if (!velor::report::PrintReport(*m_prepared, s_currentPrinter, PagesEdit->text(), copies,
                                    &error)) {
        // A printout that never left must not look as if it did.
        ShowMsg(QStringLiteral("Yazdırma işlemi tamamlanamadı. Lütfen yazıcıyı kontrol edin.") +
                    (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error),
                QStringLiteral("Yazdırılamadı"), this, 1);
        return;
    }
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
    const ExportEntry& entry = exportEntry(format);
    const QString extension = velor::report::ExportExtension(format);
    QFileDialog dialog(this, QStringLiteral("Kaydet"), exportFolder(),
                       QString::fromUtf8(entry.filter));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(velor::printing::ReportFileName(m_engine.report().name()) + u'.' + extension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().constFirst();
    s_exportFolder = QFileInfo(file).absolutePath();

    QProgressDialog progress(QStringLiteral("Kaydediliyor..."), QString(), 0,
                             m_prepared->pageCount(), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    velor::report::ExportOptions options;
    options.progress = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return true;
    };
    QString error;
    const bool ok = velor::report::ExportReport(*m_prepared, format, file, options, &error);
    progress.reset();
    if (!ok) {
        ShowMsg(QStringLiteral("Dosya kaydedilemedi. Lütfen klasörü ve dosya adını kontrol edin.") +
                    (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error),
                QStringLiteral("Kaydedilemedi"), this, 1);
        return false;
    }
    accept();
    return true;
}

void Tfrm_Print::setFitCaption(bool fitPageNext) {
    const QString text =
        fitPageNext ? QStringLiteral("Sayfaya Sığdır") : QStringLiteral("Genişliğe Sığdır");
    FitButton->setHint(text + QStringLiteral(" ( Ctrl+S )"));
    if (FitAction)
        FitAction->setText(text);
}

void Tfrm_Print::FitClick() {
    if (Preview->fit() == velor::report::ReportPreview::Fit::Page) {
        Preview->fitWidth();
        setFitCaption(true);
    } else {
        Preview->fitPage();
        setFitCaption(false);
    }
}

void Tfrm_Print::ZoomIn() {
    Preview->zoomIn();
    setFitCaption(true);
}

void Tfrm_Print::ZoomOut() {
    Preview->zoomOut();
    setFitCaption(true);
}

void Tfrm_Print::StepCopies(int step) {
    const QString text = CopiesEdit->text().trimmed();
    const int copies = text.isEmpty() ? 1 : text.toInt();
    if ((step > 0 && copies < 99) || (step < 0 && copies > 1))
        CopiesEdit->setText(QString::number(copies + step));
}

void Tfrm_Print::DetailsClick() {
    if (isBusy())
        return;
    if (paperSize() != QLatin1String("A4") || !m_grid) {
        ShowMsg(QStringLiteral("Sadece A4 üzerinde değişiklik yapılabilir."),
                QStringLiteral("Bilgi"), this, 1);
        return;
    }
    TKolonArray columns = m_columns;
    int mode = m_customised ? Tfrm_PrintSet::Customise : Tfrm_PrintSet::FollowGrid;
    if (!ShowPrintSet(this, columns, mode))
        return;
    m_customised = mode == Tfrm_PrintSet::Customise;
    m_columns = m_customised ? columns : ColumnsFromGrid(*m_grid);
    m_unsaved = true;
    layoutColumns();
    showReport();
}

void Tfrm_Print::CompanyClick() {
    if (isBusy() || !s_companyEditor)
        return;
    if (!s_companyEditor(this, companyId()))
        return;
    putLogo();
    showReport();
}

void Tfrm_Print::saveColumnsIfUnsaved() {
    if (!m_unsaved || !DM)
        return;
    const QString text = m_customised ? ColumnsToXml(m_columns) : QString();
    if (velor::printing::SaveReportLayout(*DM, m_kind, QStringLiteral("A4"), text,
                                          velor::printing::LayoutPart::Columns)) {
        m_unsaved = false;
        return;
    }
    ShowMsg(ConnectionText, ConnectionTitle, this, 1);
}

// ---- closing ----

QString Tfrm_Print::settingsFile() const {
    return velor::core::SettingsFileName(frm_Main ? frm_Main->SettingsFolder : SettingsFolder());
}

void Tfrm_Print::writeSettings() {
    velor::core::IniFile ini(settingsFile());
    velor::core::IniFile::KeyValues values{{m_kind, QString::number(m_paperIndex)}};
    if (velor::printing::OffersBankAndNote(m_kind)) {
        values.append(
            {QStringLiteral("Banka"), m_bankOn ? QStringLiteral("1") : QStringLiteral("0")});
        values.append({QStringLiteral("BankaID"), QString::number(m_bankId)});
    }
    ini.WriteSectionValues(Section, values);
}

void Tfrm_Print::done(int result) {
    if (isBusy())
        return;
    if (!m_kind.isEmpty() && PaperBox->count() > 0) {
        writeSettings();
        saveColumnsIfUnsaved();
    }
    const QString folder = frm_Main ? frm_Main->SettingsFolder : SettingsFolder();
    velor::shell::SaveFormSize(this, velor::shell::StoredState(this), folder);
    // The sets read the data module's tables; nothing may read them once the window is gone.
    m_engine.clearDataSets();
    ShellDialog::done(result);
}

// ---- events ----

void Tfrm_Print::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    qApp->installEventFilter(this);
    placeLeftStrip();
}

void Tfrm_Print::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    ShellDialog::hideEvent(event);
}

void Tfrm_Print::resizeEvent(QResizeEvent* event) {
    ShellDialog::resizeEvent(event);
    if (m_leftStrip)
        placeLeftStrip();
}

bool Tfrm_Print::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_leftStrip && event->type() == QEvent::Resize)
        placeLeftStrip();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !isBusy()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == PagesEdit && pagesKey(key))
            return true;
        if (windowKey(key))
            return true;
    }
    return ShellDialog::eventFilter(watched, event);
}

bool Tfrm_Print::pagesKey(QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = text.front();
    const bool allowed = c.isDigit() || c == u',' || c == u'-' ||
                         event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return ||
                         event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
                         event->key() == Qt::Key_Tab;
    if (allowed && (!c.isDigit() || c.unicode() < 128))
        return false;
    QApplication::beep();
    return true;
}

bool Tfrm_Print::windowKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Home:
            Preview->firstPage();
            return true;
        case Qt::Key_PageUp:
            Preview->previousPage();
            return true;
        case Qt::Key_PageDown:
            Preview->nextPage();
            return true;
        case Qt::Key_End:
            Preview->lastPage();
            return true;
        default:
            return false;
        }
    }
    if (mods != Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_S:
        FitClick();
        return true;
    case Qt::Key_Z:
        ZoomIn();
        return true;
    case Qt::Key_A:
        ZoomOut();
        return true;
    case Qt::Key_Y:
    case Qt::Key_P:
        PrintClick();
        return true;
    case Qt::Key_E:
        MailClick();
        return true;
    case Qt::Key_K:
        SaveMenuClick();
        return true;
    case Qt::Key_N:
        if (!NoteCheck->isHidden())
            NoteCheck->toggle();
        return true;
    case Qt::Key_B:
        if (!BankCheck->isHidden())
            BankCheck->toggle();
        return true;
    case Qt::Key_F:
        CompanyClick();
        return true;
    default:
        return false;
    }
}

// ---- the one way in ----

void OpenPrint(QWidget* owner, const QString& printKind, velor::widgets::DBGrid* grid) {
    if (!DM)
        return;
    if (!frm_Print)
        frm_Print = new Tfrm_Print(frm_Main); // owned by the main window
    frm_Print->Open(owner, printKind, grid);
    RecordTable* table = velor::printing::KindTable(*DM, printKind);
    if (table && grid) {
        if (velor::printing::IsStatementKind(printKind))
            table->last();
        else
            table->first();
    }
}
