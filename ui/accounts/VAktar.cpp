/*
 * A four-step import wizard on a QStackedWidget: password, source program (dropped or browsed),
 * options, and progress. ReadProgram reads the source's companies and fills the option boxes.
 * SimdiAktarClick writes a gzip copy of the chosen company's file and uploads it with the options
 * as a multipart request, showing progress. m_busy blocks closing, keys and every step action
 * during the upload. While the window is shown, an application-wide event filter routes its
 * shortcut keys.
 */
#include "ui/accounts/VAktar.h"

#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "core/ServiceEndpoint.h"
#include "core/SettingsFile.h"
#include "core/VLRHttp.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"
#include "ui/accounts/VAktarSource.h"
#include "ui/accounts/WizardPages.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

namespace Firma = velor::data::fld::Firma;
namespace Kategori = velor::data::fld::Kategori;
using velor::widgets::Button;

namespace {

// Index 0 of ComboBox1 and ComboBox2; an index of 0 or below means nothing is chosen.
const QString Placeholder = QStringLiteral("Firma Seçiniz...");
// Message shown when a drop carries several files or a file that is not a program file.
const QString WrongDropText = QStringLiteral("Lütfen sadece ( Tafral 5.4 ) uygulamasına ait "
                                             "kısayolu veya Tafral.exe dosyasını sürükleyin.");
const QString WaitText = QStringLiteral("Veri aktarım işlemi yapılırken lütfen bekleyin…");
const QString DoneText = QStringLiteral("Aktarım işlemi başarıyla tamamlandı");

using velor::wizard::Heading;
using velor::wizard::IsCtrl;
using velor::wizard::WrappedText;

// The leading stretch pushes the buttons to the right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

Tfrm_VAktar::Tfrm_VAktar(QWidget* owner)
    : ShellDialog(owner) {
    setObjectName(QStringLiteral("frm_VAktar"));
    setWindowTitle(QStringLiteral("Veri Aktarım Sihirbazı"));
    setModal(true);
    setFixedSize(644 + 2, 445 + 2); // the client area inside the outline
    // GozatClick calls whatever m_chooseFile holds and treats a null function as no file chosen.
    m_chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Veri Aktarım Sihirbazı"),
                                            QString(), QStringLiteral("Tafral 5.4 (*.exe *.lnk)"));
    };

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(28, 24, 28, 22);
    // Pages must be added in the order of the Step values, because step() casts currentIndex
    // straight to Step.
    Pages = new QStackedWidget(inputPanel());
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addWidget(buildPasswordStep());
    Pages->addWidget(buildSourceStep());
    Pages->addWidget(buildOptionsStep());
    Pages->addWidget(buildProgressStep());
    layout->addWidget(Pages);
}

Tfrm_VAktar::~Tfrm_VAktar() {
    // Removes the application filter if the window is destroyed while it is still installed.
    if (m_filtering)
        qApp->removeEventFilter(this);
}

QWidget* Tfrm_VAktar::buildPasswordStep() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addWidget(Heading(QStringLiteral("Eski verilerinizi aktarmak ister misiniz ?"), page));
    layout->addWidget(WrappedText(
        QStringLiteral("Kullandığınız Nuvesta Tafral 5.4 uygulaması üzerinde bulunan tüm "
                       "hesaplarınızı, Velor Hesap Takip Sistemine hızlı, kolay ve sorunsuz bir "
                       "şekilde aktarabilirsiniz."),
        page));
    layout->addWidget(WrappedText(
        QStringLiteral("Bu aşamada Tafral 5.4 üzerinde bulunan verilerinizin bir kopyası "
                       "oluşturulmakta ve içerisinde bulunan tüm hesaplarınız, Velor Hesap Takip "
                       "Sistemine aktarılmaktadır."),
        page));
    layout->addWidget(WrappedText(
        QStringLiteral("Veri aktarım işlemi, Tafral 5.4 uygulaması üzerinde bulunan verilerinize "
                       "ve hesaplarınıza herhangi bir zarar vermemektedir."),
        page));
    layout->addStretch(1);

    const velor::wizard::PasswordRow password = velor::wizard::AddPasswordRow(layout, page);
    Edit1 = password.edit;
    CapsLockLabel = password.capsLock;

    KapatButton = new Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )"), page);
    IleriButton = new Button(QStringLiteral("İleri"), QStringLiteral("İleri ( Ctrl+L )"), page);
    IleriButton->setAccent(true);
    layout->addLayout(buttonRow({KapatButton, IleriButton}));
    // Closing goes through done(), which refuses while an upload runs.
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_VAktar::reject);
    connect(IleriButton, &QPushButton::clicked, this, &Tfrm_VAktar::IleriClick);
    return page;
}

QWidget* Tfrm_VAktar::buildSourceStep() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addWidget(WrappedText(
        QStringLiteral("Masaüstünde yer alan Tafral 5.4 kısayolunu veya C:\\Nuvesta\\Tafral\\ "
                       "klasörü içerisinde yer alan Tafral.exe dosyasını buraya "
                       "sürükleyebilirsiniz. Dilerseniz \"Gözat\" butonuna tıkladıktan sonra "
                       "ilgili dosyayı seçerek işleminize devam edebilirsiniz."),
        page));
    auto* dropArea = new QLabel(QStringLiteral("Sürükle bırak veya bir dosya seç"), page);
    dropArea->setObjectName(QStringLiteral("DropArea"));
    dropArea->setAlignment(Qt::AlignCenter);
    dropArea->setMinimumHeight(200);
    dropArea->setStyleSheet(QStringLiteral("QLabel#DropArea { border: 2px dashed palette(mid); "
                                           "border-radius: 6px; }"));
    layout->addWidget(dropArea, 1);
    GeriButton = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), page);
    GozatButton = new Button(QStringLiteral("Gözat"), QStringLiteral("Gözat ( Ctrl+Z )"), page);
    GozatButton->setAccent(true);
    layout->addLayout(buttonRow({GeriButton, GozatButton}));
    connect(GeriButton, &QPushButton::clicked, this, &Tfrm_VAktar::GeriClick);
    connect(GozatButton, &QPushButton::clicked, this, &Tfrm_VAktar::GozatClick);
    return page;
}

QWidget* Tfrm_VAktar::buildOptionsStep() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    // Two views for step 3: a short ready notice, and the full option boxes that SecenekButton
    // toggles.
    Step3Views = new QStackedWidget(page);

    ReadyView = new QWidget(Step3Views);
    auto* ready = new QVBoxLayout(ReadyView);
    ready->setSpacing(12);
    ready->addStretch(1);
    ready->addWidget(Heading(QStringLiteral("Veri aktarım için hazır"), ReadyView));
    ready->addWidget(WrappedText(QStringLiteral("Veri aktarım için her şey hazır. Başlamak için "
                                                "\"Şimdi Aktar\" butonuna tıklayın."),
                                 ReadyView));
    ready->addStretch(2);
    Step3Views->addWidget(ReadyView);

    OptionsView = new QWidget(Step3Views);
    auto* options = new QVBoxLayout(OptionsView);
    options->setSpacing(10);
    options->addWidget(WrappedText(
        QStringLiteral("Velor Hesap Takip Sistemi'e aktarmak istediğiniz Tafral firmasını seçin. "
                       "Daha sonra kategori ve para birimini kontrol edin ve \"Şimdi Aktar\" "
                       "butonuna tıklayın."),
        OptionsView));
    options->addWidget(Heading(QStringLiteral("Aktarım Seçenekleri"), OptionsView));
    auto* form = new QFormLayout;
    form->setSpacing(8);
    const auto combo = [this](const char* name) {
        return velor::wizard::OptionBox(name, OptionsView);
    };
    ComboBox1 = combo("ComboBox1");
    ComboBox2 = combo("ComboBox2");
    ComboBox3 = combo("ComboBox3");
    // Index 0 imports over the existing accounts and index 1 clears them first. The index is sent
    // as "truncate", and index 1 also switches the categories to the fixed groups.
    ComboBox3->addItems({QStringLiteral("Mevcut hesapların üzerine aktar"),
                         QStringLiteral("Mevcut hesapları önce temizle sonra aktar")});
    ComboBox4 = combo("ComboBox4");
    ComboBox5 = combo("ComboBox5");
    ComboBox5->setEditable(true);
    // The box is editable but never inserts what is typed; its current text is read as free input.
    ComboBox5->setInsertPolicy(QComboBox::NoInsert);
    ComboBox5->setMaximumWidth(120);
    for (const QString& item : velor::CurrencyItems())
        ComboBox5->addItem(velor::CurrencyCode(item));
    form->addRow(QStringLiteral("Tafral Firması"), ComboBox1);
    form->addRow(QStringLiteral("Velor Firması"), ComboBox2);
    form->addRow(QStringLiteral("Aktarım Türü"), ComboBox3);
    form->addRow(QStringLiteral("Kategori"), ComboBox4);
    form->addRow(QStringLiteral("P.Birim"), ComboBox5);
    options->addLayout(form);
    options->addStretch(1);
    Step3Views->addWidget(OptionsView);
    layout->addWidget(Step3Views, 1);

    // Choosing a source company prefills its currency, except while m_filling is set.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tfrm_VAktar::sourceChosen);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            fillCategories(index == 1);
    });

    Geri2Button = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), page);
    Geri2Button->setObjectName(QStringLiteral("Geri2Button"));
    SecenekButton = new velor::widgets::ImageButton(QStringLiteral("tools"),
                                                    QStringLiteral("Aktarım Seçenekleri"), page);
    SecenekButton->setObjectName(QStringLiteral("SecenekButton"));
    SecenekButton->setIconSize(QSize(22, 22));
    SimdiAktarButton =
        new Button(QStringLiteral("Şimdi Aktar"), QStringLiteral("Şimdi Aktar ( Ctrl+A )"), page);
    SimdiAktarButton->setAccent(true);
    layout->addLayout(buttonRow({SecenekButton, Geri2Button, SimdiAktarButton}));
    connect(Geri2Button, &QPushButton::clicked, this, &Tfrm_VAktar::Geri2Click);
    connect(SecenekButton, &QToolButton::clicked, this, &Tfrm_VAktar::SecenekClick);
    connect(SimdiAktarButton, &QPushButton::clicked, this, &Tfrm_VAktar::SimdiAktarClick);
    return page;
}

QWidget* Tfrm_VAktar::buildProgressStep() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(16);
    layout->addStretch(1);
    StatusLabel = Heading(WaitText, page);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(StatusLabel);

    // A fixed 96x96 holder in which the loading picture and the success picture share the same
    // place; only one of them is shown at a time.
    auto* pictures = new QWidget(page);
    pictures->setFixedSize(96, 96);
    Loading = new velor::widgets::LoadingPicture(pictures, 64);
    SuccessPicture = new QLabel(pictures);
    SuccessPicture->setObjectName(QStringLiteral("SuccessPicture"));
    SuccessPicture->setPixmap(velor::widgets::Picture(QStringLiteral("check")).pixmap(96, 96));
    SuccessPicture->setGeometry(0, 0, 96, 96);
    SuccessPicture->hide();
    layout->addWidget(pictures, 0, Qt::AlignHCenter);

    Gauge = new QProgressBar(page);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    // Reset again before each upload; showProgress replaces the range with the upload's size.
    Gauge->setRange(0, 100);
    Gauge->setTextVisible(false);
    layout->addWidget(Gauge);
    layout->addStretch(1);
    TamamButton = new Button(QStringLiteral("Tamam"), QStringLiteral("Tamam ( Ctrl+T )"), page);
    TamamButton->setAccent(true);
    layout->addLayout(buttonRow({TamamButton}));
    connect(TamamButton, &QPushButton::clicked, this, &Tfrm_VAktar::TamamClick);
    return page;
}

// ---- state ----

Tfrm_VAktar::Step Tfrm_VAktar::step() const {
    // Valid only because Pages holds exactly the four step pages in Step order.
    return Step(Pages->currentIndex());
}

bool Tfrm_VAktar::optionsShown() const {
    return Step3Views->currentWidget() == OptionsView;
}

// Picks the main window's settings folder, or the default one when the main window has none. The
// file is named after the chosen Tafral company's id, e.g. id "12" gives "<folder>/12.tmpx".
QString Tfrm_VAktar::UploadCopyPath() const {
    const QString folder = frm_Main && !frm_Main->SettingsFolder.isEmpty()
                               ? frm_Main->SettingsFolder
                               : ::SettingsFolder();
    return QDir(folder).filePath(ComboBox1->currentData().toString() + QStringLiteral(".tmpx"));
}

void Tfrm_VAktar::showStep(Step step) {
    Pages->setCurrentIndex(int(step));
}

// Drops are turned on only while the source step is shown.
void Tfrm_VAktar::acceptFiles(bool accept) {
    setAcceptDrops(accept);
}

void Tfrm_VAktar::updateCapsLock() {
    CapsLockLabel->setVisible(velor::os::CapsLockOn());
}

// ---- window events ----

void Tfrm_VAktar::showEvent(QShowEvent* event) {
    // A window shown again is kept again, whatever its last closing asked.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ShellDialog::showEvent(event);
    // Installed once per showing; hideEvent removes it, so other windows' keys are not inspected
    // while this one is hidden.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    acceptFiles(false);
    showStep(PasswordStep);
    updateCapsLock();
    Edit1->clear();
    Edit1->setFocus();
}

void Tfrm_VAktar::hideEvent(QHideEvent* event) {
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    ShellDialog::hideEvent(event);
}

void Tfrm_VAktar::closeEvent(QCloseEvent* event) {
    // While an upload runs, the close request is ignored and the window stays.
    if (m_busy) {
        event->ignore();
        return;
    }
    ShellDialog::closeEvent(event);
}

void Tfrm_VAktar::done(int result) {
    // Every accept and reject passes through here, so none of them closes the window during an
    // upload.
    if (m_busy)
        return;
    acceptFiles(false);
    ShellDialog::done(result);
}

bool Tfrm_VAktar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only key events of widgets inside this window are handled; everything else passes through.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // During an upload every key in the window is swallowed.
        if (m_busy)
            return true;
        // Refreshed on each press and release, so toggling Caps Lock updates the label at once.
        if (step() == PasswordStep)
            updateCapsLock();
        if (type == QEvent::KeyPress && windowKey(watched, static_cast<QKeyEvent*>(event)))
            return true;
    }
    return ShellDialog::eventFilter(watched, event);
}

// The window's keys, before its controls see them.
bool Tfrm_VAktar::windowKey(QObject* receiver, QKeyEvent* event) {
    // Returns true when the key is consumed. On steps 2 to 4, Esc is consumed without doing
    // anything, so it cannot close the window there.
    const int key = event->key();
    switch (step()) {
    case PasswordStep:
        // Enter continues only when it reaches the password edit, so Enter on a button keeps the
        // button's own action.
        if (IsCtrl(event, Qt::Key_L) ||
            ((key == Qt::Key_Return || key == Qt::Key_Enter) && receiver == Edit1)) {
            IleriClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    case SourceStep:
        if (IsCtrl(event, Qt::Key_Z))
            GozatClick();
        else if (IsCtrl(event, Qt::Key_G))
            GeriClick();
        else
            return key == Qt::Key_Escape; // only the first step closes with Esc
        return true;
    case OptionsStep:
        if (IsCtrl(event, Qt::Key_A))
            SimdiAktarClick();
        else if (IsCtrl(event, Qt::Key_G))
            Geri2Click();
        else
            return key == Qt::Key_Escape;
        return true;
    case ProgressStep:
        // Ctrl+T acts only after a finished upload, when the Tamam button has been shown.
        if (IsCtrl(event, Qt::Key_T) && TamamButton->isVisible())
            TamamClick();
        else
            return key == Qt::Key_Escape;
        return true;
    }
    return false;
}

// ---- step 1 ----

void Tfrm_VAktar::IleriClick() {
    // Each step action checks both m_busy and the current step, so a stray shortcut or click on a
    // hidden page does nothing.
    if (m_busy || step() != PasswordStep)
        return;
    // When the password is refused, the wizard stays on the first step.
    if (!velor::wizard::PasswordAccepted(Edit1, this))
        return;
    acceptFiles(true);
    showStep(SourceStep);
    GozatButton->setFocus();
}

// ---- step 2 ----

bool Tfrm_VAktar::isProgramFile(const QString& path) const {
    // The suffix check is case-insensitive, so "TAFRAL.EXE" and "x.LNK" pass; a folder passes
    // whatever its name.
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // A copied folder or a Wine prefix holds the program's folder itself, which is as good.
    return suffix == u"exe" || suffix == u"lnk" || info.isDir();
}

void Tfrm_VAktar::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance, the drop would never reach dropEvent.
    if (acceptDrops() && !m_busy && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Tfrm_VAktar::dropEvent(QDropEvent* event) {
    if (!acceptDrops() || m_busy || step() != SourceStep)
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop is accepted before the checks, so a refused file still gets a message instead of a
    // silent bounce.
    event->acceptProposedAction();
    if (urls.size() != 1) {
        ShowMsg(WrongDropText, QStringLiteral("Birden fazla dosya sürüklediniz !"), this, 1);
        return;
    }
    // toLocalFile gives an empty path for a non-file URL, which is refused below.
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty() || !isProgramFile(path)) {
        ShowMsg(WrongDropText, QStringLiteral("Yanlış bir dosya sürüklediniz !"), this, 1);
        return;
    }
    ReadProgram(path);
}

void Tfrm_VAktar::GozatClick() {
    if (m_busy || step() != SourceStep)
        return;
    const QString path = m_chooseFile ? m_chooseFile(this) : QString();
    // A chosen file that fails isProgramFile is dropped silently, unlike a dropped one, which gets
    // a message.
    if (!path.isEmpty() && isProgramFile(path))
        ReadProgram(path);
}

void Tfrm_VAktar::GeriClick() {
    if (m_busy || step() != SourceStep)
        return;
    acceptFiles(false);
    // Going back clears the password, so it must be entered again.
    Edit1->clear();
    showStep(PasswordStep);
    Edit1->setFocus();
}

bool Tfrm_VAktar::ReadProgram(const QString& path) {
    // An empty folder is treated like an unreadable program and gets the wrong-file message.
    const QString folder = velor::accounts::TafralFolderOf(path);
    const auto companies =
        folder.isEmpty() ? std::nullopt : velor::accounts::ReadTafralCompanies(folder);
    if (!companies) {
        ShowMsg(QStringLiteral("Lütfen seçilen dosyayın ( Tafral 5.4 ) uygulamasına ait olduğundan "
                               "emin olun."),
                QStringLiteral("Seçilen Dosya Yanlış !"), this, 1);
        return false;
    }
    if (companies->empty()) {
        ShowMsg(QStringLiteral("Seçilen Tafral uygulaması üzerinde kayıtlı bir firma hesabı "
                               "bulunamadı.\r\rLütfen doğru ( Tafral 5.4 ) uygulaması "
                               "seçtiğinizden emin olun."),
                QStringLiteral("Firma Bulunamadı"), this, 1);
        return false;
    }
    m_programPath = path;
    m_programFolder = folder;

    // m_filling keeps sourceChosen and the ComboBox3 handler from firing while the boxes are
    // rebuilt.
    m_filling = true;
    ComboBox1->clear();
    ComboBox1->addItem(Placeholder, QString());
    for (const velor::accounts::TafralCompany& c : *companies) {
        // Skipped companies never reach the box, so the count below can be lower than the number
        // of companies read.
        if (c.file.isEmpty())
            continue; // a company whose file has gone has nothing to send
        ComboBox1->addItem(c.donem + QStringLiteral(" - ") + c.pbirim + QStringLiteral(" - ") +
                               c.unvan,
                           QString::number(c.id));
        // UserRole+1 holds the company's currency and UserRole+2 its file path; the display role
        // data is its id.
        ComboBox1->setItemData(ComboBox1->count() - 1, c.pbirim, Qt::UserRole + 1);
        ComboBox1->setItemData(ComboBox1->count() - 1, c.file, Qt::UserRole + 2);
    }
    // With the placeholder plus one company (count 2), that company is selected, locked and its
    // currency prefilled. With 3 companies (count 4), the placeholder stays selected and the
    // currency blank.
    const bool oneSource = ComboBox1->count() == 2;
    ComboBox1->setCurrentIndex(oneSource ? 1 : 0);
    ComboBox1->setEnabled(!oneSource);
    ComboBox5->setEditText(oneSource ? ComboBox1->itemData(1, Qt::UserRole + 1).toString()
                                     : QString());
    fillTargetList();
    // Set while m_filling, so the index handler does not run; the account categories are therefore
    // filled explicitly below.
    ComboBox3->setCurrentIndex(0);
    fillCategories(false);
    m_filling = false;

    acceptFiles(false);
    showStep(OptionsStep);
    // With no more than one real entry in each box, only the ready view is shown and the options
    // button hidden. If no company was listed, SimdiAktarClick's refusal then opens the options
    // view.
    const bool choices = ComboBox1->count() > 2 || ComboBox2->count() > 2;
    SecenekButton->setVisible(!choices);
    if (!choices) {
        Step3Views->setCurrentWidget(ReadyView);
        SimdiAktarButton->setFocus();
    } else {
        Step3Views->setCurrentWidget(OptionsView);
        (ComboBox1->isEnabled() ? ComboBox1 : ComboBox2)->setFocus();
    }
    return true;
}

void Tfrm_VAktar::fillTargetList() {
    ComboBox2->clear();
    // Placeholder data 0; real entries carry the company's ID.
    ComboBox2->addItem(Placeholder, 0);
    if (DM) {
        const velor::table::RecordTable& t = DM->T_Firma;
        for (const velor::table::RecordId id : t.allRecords()) {
            // Skips periods whose Firma::DEVIR is non-zero.
            if (t.integer(id, Firma::DEVIR) != 0)
                continue; // a carried-over period is read-only
            ComboBox2->addItem(t.displayText(id, Firma::DONEM) + QStringLiteral(" - ") +
                                   t.displayText(id, Firma::UNVAN),
                               t.integer(id, Firma::ID));
        }
    }
    const bool one = ComboBox2->count() == 2;
    ComboBox2->setCurrentIndex(one ? 1 : 0);
    ComboBox2->setEnabled(!one);
}

// Entries carry the category id as data. An empty Kategori table leaves index -1, so currentData
// is invalid and the upload sends kid 0.
void Tfrm_VAktar::fillCategories(bool fixedGroups) {
    ComboBox4->clear();
    if (fixedGroups) {
        // The service files cleared-and-imported accounts under these three groups.
        ComboBox4->addItem(QStringLiteral("Müşteri"), 1);
        ComboBox4->addItem(QStringLiteral("Tedarikçi"), 2);
        ComboBox4->addItem(QStringLiteral("Personel"), 3);
    } else if (DM) {
        const velor::table::RecordTable& t = DM->T_Kategori;
        for (const velor::table::RecordId id : t.allRecords())
            ComboBox4->addItem(t.text(id, Kategori::KATEGORI), t.integer(id, Kategori::ID));
    }
    ComboBox4->setCurrentIndex(ComboBox4->count() > 0 ? 0 : -1);
}

// ---- step 3 ----

void Tfrm_VAktar::sourceChosen(int index) {
    if (m_filling)
        return;
    // Going back to the placeholder (index 0) clears the currency text.
    ComboBox5->setEditText(index > 0 ? ComboBox1->itemData(index, Qt::UserRole + 1).toString()
                                     : QString());
}

void Tfrm_VAktar::SecenekClick() {
    if (m_busy || step() != OptionsStep)
        return;
    // Toggles between the two step-3 views; focus stays on SimdiAktarButton either way.
    Step3Views->setCurrentWidget(optionsShown() ? ReadyView : OptionsView);
    SimdiAktarButton->setFocus();
}

void Tfrm_VAktar::Geri2Click() {
    if (m_busy || step() != OptionsStep)
        return;
    // Returns to the source step with drops on again; the option boxes keep their entries until
    // the next ReadProgram refills them.
    acceptFiles(true);
    showStep(SourceStep);
    GozatButton->setFocus();
}

void Tfrm_VAktar::SimdiAktarClick() {
    if (m_busy || step() != OptionsStep)
        return;
    const auto refuse = [this](const QString& msg, const QString& title, QWidget* focus) {
        // The refused choice may sit in the hidden options view.
        Step3Views->setCurrentWidget(OptionsView);
        ShowMsg(msg, title, this, 1);
        focus->setFocus();
    };
    // Checks run in order (Tafral company, Velor company, currency), and only the first failure is
    // reported.
    if (ComboBox1->currentIndex() <= 0)
        return refuse(QStringLiteral("Lütfen aktarmak istediğiniz Tafral firma hesabını seçiniz."),
                      QStringLiteral("Firma Seç"), ComboBox1);
    if (ComboBox2->currentIndex() <= 0)
        return refuse(QStringLiteral("Lütfen aktarılacak Velor firma hesabını seçiniz."),
                      QStringLiteral("Firma Seç"), ComboBox2);
    if (ComboBox5->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Lütfen Para Birimi alanını boş bırakmayınız."),
                      QStringLiteral("Para Birimi Yok"), ComboBox5);
    // Mode 2 asks a question; any answer other than Evet cancels without writing anything.
    if (ShowMsg(QStringLiteral("Veri aktarım işlemi şimdi başlatılacaktır. EMİN MİSİNİZ ?"),
                QStringLiteral("Aktarım başlatılacak"), this, 2) != Tfrm_Msg::Evet)
        return;

    const QString source = ComboBox1->currentData(Qt::UserRole + 2).toString();
    const QString copy = UploadCopyPath();
    // The name stored inside the gzip copy, e.g. company id 12 gives "Frm12.edb".
    const QString innerName =
        QStringLiteral("Frm") + ComboBox1->currentData().toString() + QStringLiteral(".edb");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // A failed copy takes the same failure path as a failed upload and stays on the options step.
    bool ok = velor::accounts::WriteGzipCopy(source, copy, innerName);

    if (ok) {
        m_busy = true;
        StatusLabel->setText(WaitText);
        SuccessPicture->hide();
        TamamButton->hide();
        Gauge->setRange(0, 100);
        Gauge->setValue(0);
        Gauge->show();
        showStep(ProgressStep);
        Loading->showCentered();
        // The upload runs events from its progress callback, so the window can be destroyed
        // meanwhile; in that case nothing of it is touched afterwards.
        const QPointer<Tfrm_VAktar> alive(this);
        ok = upload(copy);
        if (!alive)
            return;
        // Cleared before the result is handled, so the failure path below leaves a usable options
        // step.
        m_busy = false;
    }
    if (!ok) {
        Loading->hide();
        showStep(OptionsStep);
        ShowMsg(QStringLiteral("Dosya Gönderilemedi. Lütfen Tekrar Deneyin..."),
                QStringLiteral("Dosya Gönderilemedi"), this, 1);
        return;
    }
    // The success state: the check picture and the Tamam button replace the loading picture and
    // the gauge.
    StatusLabel->setText(DoneText);
    Loading->hide();
    Gauge->hide();
    SuccessPicture->show();
    TamamButton->show();
    TamamButton->setFocus();
}

bool Tfrm_VAktar::upload(const QString& copy) {
    if (!DM)
        return false;
    velor::core::FormUpload request;
    request.Url = velor::core::ServiceEndpoint::baseUrl();
    request.CaFile = velor::core::ServiceEndpoint::caFile();
    request.AppVersion = DM->AppVersion;
    request.MacID = DM->MacID;
    // Only the first three characters are used, e.g. "EUR Euro" sends "EUR".
    const QString currency = TurkishCase(ComboBox5->currentText().left(3).trimmed(), 1);
    const QVariant category = ComboBox4->currentData();
    // The fields the service reads, plus the gzip copy sent as the file part "firma".
    request.Parts = {
        {"islem", "firma.aktar", {}, {}},
        {"fid", QByteArray::number(ComboBox2->currentData().toLongLong()), {}, {}},
        // Without a category the accounts come in without one.
        {"kid", QByteArray::number(category.isValid() ? category.toLongLong() : 0), {}, {}},
        {"pbirim", currency.toUtf8(), {}, {}},
        {"truncate", QByteArray::number(ComboBox3->currentIndex()), {}, {}},
        {"sess_id", DM->SessionID.toUtf8(), {}, {}},
        {"firma", {}, copy, "multipart/form-data"},
    };
    const QPointer<Tfrm_VAktar> alive(this);
    // Runs events so the window keeps repainting, and returns false once the window is gone.
    request.OnProgress = [this, alive](qint64 total, qint64 sent) {
        QCoreApplication::processEvents();
        if (!alive)
            return false;
        showProgress(total, sent);
        return true;
    };
    // Stamped before and after the request; the second stamp checks DM again after the long call.
    DM->LastRequestTime = QDateTime::currentDateTime();
    // Success needs both a completed request and a reply of exactly "OK".
    const bool ok = request.Execute() && request.Reply() == u"OK";
    if (DM)
        DM->LastRequestTime = QDateTime::currentDateTime();
    return ok;
}

void Tfrm_VAktar::showProgress(qint64 total, qint64 sent) {
    // A report without a known total leaves the gauge as it is.
    if (total <= 0)
        return;
    // The gauge counts in int: very large uploads are shown in kilobytes.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    // Example: a total of 3,000,000,000 exceeds 2,147,483,647, so shift is 10 and the range
    // becomes 0 to 2,929,687.
    Gauge->setRange(0, int(total >> shift));
    // sent is capped at total, so the bar never runs past its end.
    Gauge->setValue(int(std::min(sent, total) >> shift));
    // Each report is also a moment without input that must not count towards the idle sign-out.
    if (DM)
        DM->LastRequestTime = QDateTime::currentDateTime();
}

// ---- step 4 ----

void Tfrm_VAktar::TamamClick() {
    if (m_busy || step() != ProgressStep || !TamamButton->isVisible())
        return;
    // Read before accept(), since the company id is needed after the window closes.
    const int target = ComboBox2->currentData().toInt();
    accept();
    QPointer<Tfrm_Main> main = frm_Main;
    // Opening the company is deferred by 2 ms with main as the context object, and the QPointer
    // skips it if the main window is gone by then.
    if (main)
        QTimer::singleShot(2, main, [main, target] {
            if (main)
                main->OpenCompany(target);
        });
}

void RegisterVAktarWindow(Tfrm_Main* main) {
    // The lambda's copies share one QPointer slot. The window is created on first use and reused
    // while it lives; if it has been deleted, a new one is made.
    auto window = std::make_shared<QPointer<Tfrm_VAktar>>();
    main->SetWindowOpener(ShellWindow::VeriAktarim, [main, window] {
        if (!*window)
            *window = new Tfrm_VAktar(main); // owned by the main window
        (*window)->exec();
    });
}
