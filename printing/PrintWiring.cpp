/*
 * Puts the print window together: the constructor builds the preview pane and the right panel,
 * copies their controls into the window's members, and then wires the panel, the save menu, the
 * command table and the preview's context menu. PrintCommands bundles the window's actions as
 * callables, used both by the preview menu and by the key filter. While the window is shown it
 * filters key presses for the whole application and hands those aimed at its own widgets to
 * RunCommandKey.
 */
#include "printing/Print.h"

#include "printing/BankAndNote.h"
#include "printing/PreviewPane.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPanel.h"

#include "platform/report/Preview.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <functional>

// The print window's parts put together: the preview pane, the right panel, the menus, and
// the keys that reach the window's commands.

// ---- construction ----

Tfrm_Print::Tfrm_Print(QWidget* parent)
    : ShellDialog(parent, QStringLiteral(" ")) {
    setObjectName(QStringLiteral("frm_Print"));
    setSizeGripEnabled(true);
    buildWindow();
    connectPanel();
    // Single-shot with 1 ms: each start runs Prepare once from the event loop, and starting it
    // again before it fires leaves only one pending call.
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(1);
    connect(&m_prepareTimer, &QTimer::timeout, this, &Tfrm_Print::Prepare);
}

Tfrm_Print::~Tfrm_Print() = default;

// Order matters: the pane must exist before its controls are copied, and BuildPrintPanel sets
// PrinterBox before the PrinterPicker is given it.
void Tfrm_Print::buildWindow() {
    auto* row = new QHBoxLayout(inputPanel());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_pane = new velor::printing::PreviewPane(this, row);
    Preview = m_pane->preview();
    FitButton = m_pane->fitButton();
    ZoomInButton = m_pane->zoomInButton();
    ZoomOutButton = m_pane->zoomOutButton();
    FirstPageButton = m_pane->firstPageButton();
    LastPageButton = m_pane->lastPageButton();
    RightPanel = velor::printing::BuildPrintPanel(*this, inputPanel());
    row->addWidget(RightPanel);
    m_printers = std::make_unique<velor::printing::PrinterPicker>(PrinterBox);
    resize(1100, 760);
}

// Each entry binds `this` or Preview; the table lives in m_commands, owned by the window, so those
// pointers stay valid for as long as it does.
velor::printing::PrintCommands Tfrm_Print::makeCommands() {
    using velor::report::ReportPreview;
    velor::printing::PrintCommands c;
    c.fit = std::bind_front(&Tfrm_Print::FitClick, this);
    c.zoomIn = std::bind_front(&Tfrm_Print::ZoomIn, this);
    c.zoomOut = std::bind_front(&Tfrm_Print::ZoomOut, this);
    c.firstPage = std::bind_front(&ReportPreview::firstPage, Preview);
    c.previousPage = std::bind_front(&ReportPreview::previousPage, Preview);
    c.nextPage = std::bind_front(&ReportPreview::nextPage, Preview);
    c.lastPage = std::bind_front(&ReportPreview::lastPage, Preview);
    c.print = std::bind_front(&Tfrm_Print::PrintClick, this);
    c.mail = std::bind_front(&Tfrm_Print::MailClick, this);
    c.save = std::bind_front(&Tfrm_Print::SaveMenuClick, this);
    c.company = std::bind_front(&Tfrm_Print::CompanyClick, this);
    c.close = std::bind_front(&Tfrm_Print::reject, this);
    // Ctrl+N and Ctrl+B do nothing where the printout offers no note or bank.
    auto toggle = [](QCheckBox* check) {
        return [check] {
            // isHidden tests the check box's own hidden flag, not whether its parent is visible.
            if (!check->isHidden())
                check->toggle();
        };
    };
    c.toggleNote = toggle(NoteCheck);
    c.toggleBank = toggle(BankCheck);
    c.canMail = &Tfrm_Print::hasMailWindow;
    c.canEditCompany = &Tfrm_Print::hasCompanyEditor;
    return c;
}

// Runs after buildWindow, because every control member used here is set there.
void Tfrm_Print::connectPanel() {
    connect(PlusButton, &QPushButton::clicked, this, [this] { StepCopies(1); });
    connect(MinusButton, &QPushButton::clicked, this, [this] { StepCopies(-1); });
    // The cast holds because BuildPrintPanel creates PaperBox as a PaperSizeBox. Unsaved column
    // settings are stored before the list opens.
    static_cast<velor::printing::PaperSizeBox*>(PaperBox)->beforePopup = [this] {
        saveColumnsIfUnsaved();
    };
    connect(PaperBox, &QComboBox::currentIndexChanged, this, [this] {
        // Index changes made while m_quiet is set, or while the window is busy, do not reload the
        // template.
        if (!m_quiet && !isBusy())
            LoadTemplate();
    });
    connect(DetailsButton, &QPushButton::clicked, this, &Tfrm_Print::DetailsClick);
    m_extras = new velor::printing::BankAndNote(BankCheck, BankBox, NoteCheck, Preview,
                                                [this] { showReport(); });
    connect(PrintButton, &QPushButton::clicked, this, &Tfrm_Print::PrintClick);
    connect(SaveButton, &QPushButton::clicked, this, &Tfrm_Print::SaveMenuClick);
    connect(MailButton, &QPushButton::clicked, this, &Tfrm_Print::MailClick);
    connect(CompanyButton, &QToolButton::clicked, this, &Tfrm_Print::CompanyClick);

    SaveMenu = velor::printing::MakeExportMenu(
        this, [this](velor::report::ExportFormat format) { ExportClick(format); });
    // Held behind a unique_ptr so its address stays fixed: the preview menu is given a reference
    // to it, and the key filter uses it.
    m_commands = std::make_unique<velor::printing::PrintCommands>(makeCommands());
    PreviewMenu = velor::printing::MakePreviewMenu(this, *m_commands, &FitAction);
    m_pane->setFitAction(FitAction);
    connect(Preview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PreviewMenu->popup(Preview->mapToGlobal(at)); });
}

// ---- events ----

void Tfrm_Print::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    // The application-wide filter is installed only while the window is shown and removed in
    // hideEvent, so a hidden window never sees keys.
    qApp->installEventFilter(this);
    m_pane->place();
}

void Tfrm_Print::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    ShellDialog::hideEvent(event);
}

void Tfrm_Print::resizeEvent(QResizeEvent* event) {
    ShellDialog::resizeEvent(event);
    if (m_pane)
        m_pane->place();
}

// Every key pressed in the window reaches its commands, whichever control has the focus.
bool Tfrm_Print::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !isBusy()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys the page edit refuses beep and are swallowed.
        if (watched == PagesEdit && velor::printing::RefusedPagesKey(key)) {
            QApplication::beep();
            return true;
        }
        // A key that a command handles is consumed; every other key passes on to the base class.
        if (m_commands && velor::printing::RunCommandKey(*m_commands, key))
            return true;
    }
    return ShellDialog::eventFilter(watched, event);
}
