/*
 * Runs the year-end carry-over as a three-page modal wizard: a password page, then a page for the
 * company, the new year and two options, then a result page. The confirm step posts one request to
 * the service. Only when the service returns a positive new id does the window add the new period
 * to T_Firma, set the source row's DEVIR to that id, and rebuild the company menu. "Tamam" then
 * hands the new id to the switch timer. Each show resets to the password page and clears the new
 * id. Every step checks the busy flag and the current page, so neither keys nor buttons can run a
 * step out of order.
 */
#include "ui/company/Devir.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"
#include "ui/company/CompanyRecords.h"
#include "ui/company/PageParts.h"
#include "ui/shell/Main.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace velor;
namespace F = velor::data::fld::Firma;
using velor::table::RecordId;
using velor::widgets::Button;

namespace {

// Item 0 of the company list, with data 0; every check treats index 0 as no choice.
const QString Placeholder = QStringLiteral("Firma Seçiniz...");

} // namespace

void OpenDevir(QWidget* owner) {
    // The QPointer turns null if the window is destroyed, so the next call builds a new one;
    // otherwise the same window is reused.
    static QPointer<Tfrm_Devir> window;
    if (!window)
        window = new Tfrm_Devir(owner); // owned by the main window
    window->exec();
}

Tfrm_Devir::Tfrm_Devir(QWidget* owner)
    : EntryWindowBase(owner) {
    setObjectName(QStringLiteral("frm_Devir"));
    setWindowTitle(QStringLiteral("Yıl Sonu Devir İşlemleri"));
    setModal(true);
    // Gives a fixed 646×447 window.
    setFixedSize(644 + 2, 445 + 2); // the client area inside the outline
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(28, 24, 28, 22);
    Pages = new QStackedWidget(inputPanel());
    Pages->setObjectName(QStringLiteral("Pages"));
    // Pages are added in the order of the Page enum, so a Page value is its stack index. Adding or
    // reordering pages must keep the two in step.
    Pages->addWidget(buildPasswordPage());
    Pages->addWidget(buildChoicePage());
    Pages->addWidget(buildResultPage());
    layout->addWidget(Pages);
}

QWidget* Tfrm_Devir::buildPasswordPage() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addWidget(
        velor::company::Heading(QStringLiteral("Hesaplarınızı yeni yıla devredin..."), page));
    layout->addWidget(
        velor::company::WrappedText(QStringLiteral("Buradan firma hesaplarınızı bir sonraki dönem "
                                                   "yılına kolaylıkla devredebilirsiniz."),
                                    page));
    layout->addWidget(velor::company::WrappedText(
        QStringLiteral("Bu aşamada devredilecek firmanın bir kopyası oluşturulmakta ve "
                       "içerisinde bulunan tüm hesaplar ve son bakiyeleri yeni oluşturulan firma "
                       "üzerine devir olarak aktarılmaktadır."),
        page));
    layout->addWidget(velor::company::WrappedText(
        QStringLiteral("Not : Devir işlemi, mevcut firmanız üzerinde bulunan hesaplarınıza "
                       "herhangi bir zarar vermemektedir. Ancak bir önceki devredilen firmanız "
                       "üzerinde, Ekleme, Değiştirme veya Silme işlemi yapamazsınız."),
        page));
    layout->addStretch(1);
    // The row's edit and caps-lock picture are kept as members so that the key handling and
    // showEvent can reach them.
    const velor::wizard::PasswordRow password = velor::wizard::AddPasswordRow(layout, page);
    Edit1 = password.edit;
    ImageCapsLock = password.capsLock;
    ImageCapsLock->setObjectName(QStringLiteral("ImageCapsLock"));
    Button2 = new Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )"), page);
    Button1 = new Button(QStringLiteral("İleri"), QStringLiteral("İleri ( Ctrl+L )"), page);
    Button1->setAccent(true);
    layout->addLayout(widgets::MakeButtonRow({}, {Button2, Button1}));
    connect(Button2, &QPushButton::clicked, this, &Tfrm_Devir::reject);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Devir::IleriClick);
    return page;
}

QWidget* Tfrm_Devir::buildChoicePage() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addWidget(velor::company::Heading(QStringLiteral("Nasıl mı ?"), page));
    layout->addWidget(velor::company::WrappedText(
        QStringLiteral("Devir işlemini başlatmak için aşağıda yer alan firma listesinden "
                       "devretmek istediğiniz firma hesabını ve yeni dönem yılını seçerek "
                       "\"Onayla\" butonuna tıklayın."),
        page));
    auto* form = new QFormLayout;
    form->setSpacing(10);
    const auto combo = [page](const char* name) {
        return velor::wizard::OptionBox(name, page);
    };
    ComboBox1 = combo("ComboBox1");
    ComboBox2 = combo("ComboBox2");
    ComboBox3 = combo("ComboBox3");
    // Index 0 means "do not transfer" and 1 means "transfer". requestCarryOver sends the index as
    // it is.
    ComboBox3->addItems({QStringLiteral("Bekleyen hatırlatmaları aktarma"),
                         QStringLiteral("Bekleyen hatırlatmaları aktar")});
    ComboBox4 = combo("ComboBox4");
    ComboBox4->addItems({QStringLiteral("Özel kod ve açıklamaları aktarma"),
                         QStringLiteral("Özel kod ve açıklamaları aktar")});
    form->addRow(QStringLiteral("Devredilecek Firma"), ComboBox1);
    form->addRow(QStringLiteral("Yeni Dönem Yılı"), ComboBox2);
    form->addRow(QStringLiteral("Hatırlatmalar"), ComboBox3);
    form->addRow(QStringLiteral("Açıklamalar"), ComboBox4);
    layout->addLayout(form);
    layout->addStretch(1);
    // fillCompanies blocks this signal while it rebuilds the list, and then calls companyChosen
    // itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tfrm_Devir::companyChosen);
    Button4 = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), page);
    Button3 = new Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), page);
    Button3->setAccent(true);
    layout->addLayout(widgets::MakeButtonRow({}, {Button4, Button3}));
    connect(Button4, &QPushButton::clicked, this, &Tfrm_Devir::GeriClick);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Devir::OnaylaClick);
    return page;
}

QWidget* Tfrm_Devir::buildResultPage() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    // ResultBar stays hidden while the request runs and is shown only on success, so "Tamam" is
    // offered only after a carry-over.
    ResultBar = new QWidget(page);
    ResultBar->setObjectName(QStringLiteral("ResultBar"));
    auto* result = new QVBoxLayout(ResultBar);
    result->setSpacing(16);
    result->addStretch(1);
    auto* picture = new QLabel(ResultBar);
    picture->setPixmap(velor::widgets::Picture(QStringLiteral("check")).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    result->addWidget(picture);
    QLabel* text = velor::company::Heading(
        QStringLiteral("Firma devir işlemi başarıyla tamamlandı"), ResultBar);
    text->setAlignment(Qt::AlignCenter);
    result->addWidget(text);
    result->addStretch(1);
    Button5 = new Button(QStringLiteral("Tamam"), QStringLiteral("Tamam ( Ctrl+T )"), ResultBar);
    Button5->setAccent(true);
    result->addLayout(widgets::MakeButtonRow({}, {Button5}));
    layout->addWidget(ResultBar);
    connect(Button5, &QPushButton::clicked, this, &Tfrm_Devir::TamamClick);
    return page;
}

Tfrm_Devir::Page Tfrm_Devir::page() const {
    // Relies on the stack index matching the Page enum.
    return Page(Pages->currentIndex());
}

void Tfrm_Devir::showPage(Page page) {
    Pages->setCurrentIndex(int(page));
}

void Tfrm_Devir::updateCapsLock() {
    // The caps-lock state is polled rather than signalled, so it is refreshed on show and on key
    // events while the password page is current.
    ImageCapsLock->setVisible(velor::os::CapsLockOn());
}

void Tfrm_Devir::showPasswordPage() {
    showPage(PasswordPage);
    Edit1->clear();
    Edit1->setFocus();
}

void Tfrm_Devir::showEvent(QShowEvent* event) {
    // A window shown again is kept again, whatever its last closing asked.
    setAttribute(Qt::WA_DeleteOnClose, false);
    EntryWindowBase::showEvent(event);
    // Busy is reset and the last new id dropped, so a window shown again starts clean on the
    // password page.
    setBusy(false);
    m_newCompanyId = 0;
    updateCapsLock();
    showPasswordPage();
}

// ---- keys ----

bool Tfrm_Devir::enterMovesOn(QWidget*) const {
    return false; // Enter confirms the password; the lists take their choice with it
}

bool Tfrm_Devir::windowKey(QKeyEvent* event) {
    // The indicator is refreshed before the key-press check, so key releases update it too.
    if (page() == PasswordPage)
        updateCapsLock();
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = event->key();
    switch (page()) {
    case PasswordPage:
        if (key == Qt::Key_Escape)
            reject();
        else if (velor::company::IsCtrl(event, Qt::Key_L) ||
                 ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == Edit1))
            IleriClick();
        else
            return false;
        return true;
    // Enter counts as İleri only while the password edit has focus; Ctrl+L works from anywhere on
    // the page.
    case ChoicePage:
        if (velor::company::IsCtrl(event, Qt::Key_O))
            OnaylaClick();
        else if (velor::company::IsCtrl(event, Qt::Key_G))
            GeriClick();
        else
            return key == Qt::Key_Escape;
        return true;
    case ResultPage:
        // Ctrl+T acts only once the success bar is visible.
        if (velor::company::IsCtrl(event, Qt::Key_T) && ResultBar->isVisible())
            TamamClick();
        else
            return key == Qt::Key_Escape;
        return true;
    }
    return false;
}

// ---- steps ----

void Tfrm_Devir::IleriClick() {
    if (isBusy() || page() != PasswordPage)
        return;
    // A refused password leaves the wizard on this page.
    if (!velor::wizard::PasswordAccepted(Edit1, this))
        return;
    // The list is rebuilt on each pass, so a company carried over earlier no longer appears in it.
    fillCompanies();
    showPage(ChoicePage);
    // Both options default to index 1 ("aktar") each time the choice page is entered.
    ComboBox3->setCurrentIndex(1);
    ComboBox4->setCurrentIndex(1);
    ComboBox1->setFocus();
}

// Periods already carried over are history: they are not offered, active or not.
void Tfrm_Devir::fillCompanies() {
    // Blocking signals keeps clear and addItem from calling companyChosen with in-between indexes;
    // it is called once for the placeholder at the end.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItem(Placeholder, 0);
    const velor::table::RecordTable& t = DM->T_Firma;
    for (const RecordId id : t.allRecords()) {
        if (t.integer(id, F::DEVIR) != 0)
            continue;
        // The item text starts with the period, which companyChosen reads as the year; the item
        // data is the company ID used by OnaylaClick.
        ComboBox1->addItem(t.displayText(id, F::DONEM) + QStringLiteral(" - ") +
                               t.displayText(id, F::UNVAN),
                           t.integer(id, F::ID));
    }
    ComboBox1->setCurrentIndex(0);
    companyChosen(0);
}

void Tfrm_Devir::companyChosen(int index) {
    ComboBox2->clear();
    if (index <= 0)
        return;
    // Takes the first four characters as the year: "2023 - X" gives 2023, so the list offers 2024
    // to 2033 with 2024 selected.
    const int year = ComboBox1->itemText(index).left(4).toInt();
    for (int next = year + 1; next <= year + 10; ++next)
        ComboBox2->addItem(QString::number(next));
    ComboBox2->setCurrentIndex(0);
}

void Tfrm_Devir::GeriClick() {
    if (isBusy() || page() != ChoicePage)
        return;
    showPasswordPage();
}

void Tfrm_Devir::OnaylaClick() {
    if (isBusy() || page() != ChoicePage)
        return;
    // Index 0 is the placeholder, so nothing has been chosen yet.
    if (ComboBox1->currentIndex() <= 0) {
        ShowMsg(QStringLiteral("Lütfen önce devretmek istediğiniz firma hesabını seçiniz."),
                QStringLiteral("Firma Seç"), this, 1);
        ComboBox1->setFocus();
        return;
    }
    const int companyId = ComboBox1->currentData().toInt();
    velor::table::RecordTable& t = DM->T_Firma;
    // Puts the cursor on the chosen company so that TextsOf below reads its row.
    t.locate(QStringLiteral("ID"), QVariant(companyId));
    if (ShowMsg(QStringLiteral("Yıl sonu devir işlemi şimdi başlatılacaktır. EMİN MİSİNİZ ?"),
                QStringLiteral("Devir Başlatılacak"), this, 2) != Tfrm_Msg::Evet)
        return;

    // The result page is shown with its bar hidden while the request runs. Busy blocks every step
    // in the meantime.
    setBusy(true);
    showPage(ResultPage);
    ResultBar->hide();
    // The source texts are taken before the request; RecordCarryOver copies them into the new row.
    const velor::company::CompanyTexts source = velor::company::TextsOf(t, t.currentRecord());
    const int period = ComboBox2->currentText().toInt();
    const int newId = requestCarryOver(companyId);
    // A failed post gives -1; the window goes back to the choice page with its selections kept, so
    // the user can try again.
    if (newId < 0) {
        setBusy(false);
        showPage(ChoicePage);
        reportConnectionFailure(ComboBox1);
        return;
    }
    if (newId == 0) {
        // The service did the carry-over or not; the program cannot tell which, so it does not
        // go on with tables that may be wrong.
        ShowMsg(accounts::ConnectionFailedText, accounts::ConnectionFailedTitle, this, 1);
        setBusy(false);
        if (frm_Main)
            frm_Main->EndProgram(1);
        return;
    }
    // Only a positive id reaches this point. The new row is added and the source row is marked as
    // carried over, which also drops it from the next company list.
    velor::company::RecordCarryOver(t, companyId, source, newId, period);
    // Kept for TamamClick, which opens this company.
    m_newCompanyId = newId;
    if (frm_Main)
        frm_Main->RebuildCompanyMenu();
    setBusy(false);
    ResultBar->show();
    Button5->setFocus();
}

int Tfrm_Devir::requestCarryOver(int companyId) {
    QString reply;
    // For company 7, year 2024 and both options on, the body is
    // "islem=firma.firma_devir&fid=7&ydonem=2024&hatirlatma=1&formdata=1".
    const QString body = QStringLiteral("islem=firma.firma_devir&fid=") +
                         QString::number(companyId) + QStringLiteral("&ydonem=") +
                         ComboBox2->currentText() + QStringLiteral("&hatirlatma=") +
                         QString::number(ComboBox3->currentIndex()) + QStringLiteral("&formdata=") +
                         QString::number(ComboBox4->currentIndex());
    // Only a failed post gives -1. Any reply goes through ReplyId, and OnaylaClick treats 0 as an
    // unknown outcome.
    if (!DM->PostRequest(body, reply))
        return -1;
    return accounts::ReplyId(reply);
}

void Tfrm_Devir::TamamClick() {
    if (isBusy() || page() != ResultPage || !ResultBar->isVisible())
        return;
    // The switch to the new company is handed to the timer before accept closes the modal window.
    TimerFirmaSec.openLater(m_newCompanyId);
    accept();
}
