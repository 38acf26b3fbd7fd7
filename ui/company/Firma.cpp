/*
 * The company window lets the user change, delete and open companies in T_Firma and edit their
 * logo. Open stores the given id and then works in one of two modes, chosen by managementMode().
 * In management mode it starts on a grid of T_Firma with change, delete and open actions;
 * otherwise it opens straight on the editor page for that company. The editor and logo pages post
 * their values to the service and write them into the table's current row only when the reply is
 * "OK". When the edited row is the opened company, the main window's company fields and label
 * follow. finish returns to the list in management mode and closes the dialog otherwise. The
 * delete confirmation and the file chooser are stored functions, and Sil is enabled only while a
 * delete function is set.
 */
#include "ui/company/Firma.h"

#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Msg.h"
#include "ui/company/CompanyRecords.h"
#include "ui/company/Logo.h"
#include "ui/company/PageParts.h"
#include "ui/records/Sil.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace velor;
namespace F = velor::data::fld::Firma;
using velor::table::RecordId;
using velor::widgets::Button;

namespace {

// Passive rows (DURUM not 1) are drawn grey in every column; active rows that were carried over
// have only their Durum cell drawn blue.
const QColor PassiveText(0x80, 0x80, 0x80);
const QColor CarriedOverText(0x00, 0x5A, 0xE6);

} // namespace

int OpenFirma(QWidget* owner, int companyId) {
    // The QPointer turns null if the window is destroyed, so a new one is built; otherwise the
    // same window serves every call.
    static QPointer<Tfrm_Firma> window;
    if (!window) {
        // The parent is always the main window; the owner is used only to centre the window.
        window = new Tfrm_Firma(frm_Main); // owned by the main window
        // Installing the delete confirmation here enables Sil, which the constructor left
        // disabled.
        window->setDeleteWindow([](QWidget* owner) {
            return OpenDeleteConfirmation(owner, DeleteKind::Firma) == QDialog::Accepted;
        });
    }
    // The window is centred over the owner's top-level window, or over the main window when no
    // owner is given.
    window->setCentreOver(owner ? owner->window() : frm_Main);
    return window->Open(companyId);
}

Tfrm_Firma::Tfrm_Firma(QWidget* owner)
    : EntryWindowBase(owner, QStringLiteral("Firma Yönetimi")) {
    setObjectName(QStringLiteral("frm_Firma"));
    setModal(true);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(10, 8, 10, 14);
    Pages = new QStackedWidget(inputPanel());
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addWidget(buildListPage());
    Pages->addWidget(buildEditorPage());
    Pages->addWidget(buildLogoPage());
    layout->addWidget(Pages);

    m_chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Logo Seç"), QString(),
                                            QStringLiteral("Resimler (*.bmp *.jpg *.jpeg *.png)"));
    };
    // Starts with no delete function, so Sil stays disabled until setDeleteWindow provides one.
    setDeleteWindow({});
    // Gives a starting size of 726×536.
    resize(724 + 2, 496 + 40);
}

QWidget* Tfrm_Firma::buildListPage() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new widgets::DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTable(&DM->T_Firma);
    const auto column = [](const char* field, const char* title, int width, bool centred) {
        widgets::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        if (centred) {
            c.alignment = Qt::AlignCenter;
            c.titleAlignment = Qt::AlignCenter;
        }
        return c;
    };
    DBGrid1->setDesignedColumns(
        {column("DONEM", "Dönem", 90, true), column("UNVAN", "Unvan", 392, false),
         column("DOVIZ", "P.Birim", 90, true), column("XDURUM", "Durum", 130, true)});
    const velor::table::RecordTable* table = &DM->T_Firma;
    DBGrid1->setCellFormat(
        [table](int row, const widgets::GridColumn& c, QStyleOptionViewItem& option) {
            // Rows outside the table keep the default colours.
            if (row < 0 || row >= table->rowCount())
                return;
            const RecordId id = table->recordAt(row);
            if (table->integer(id, F::DURUM) != 1)
                option.palette.setColor(QPalette::Text, PassiveText);
            else if (c.field == u"XDURUM" && table->integer(id, F::DEVIR) != 0)
                option.palette.setColor(QPalette::Text, CarriedOverText);
        });
    layout->addWidget(DBGrid1, 1);
    // Double-clicking a valid cell opens that company, the same as "Firma Hesabını Aç".
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            FirmaHesabiniAcClick();
    });

    Button2 =
        new Button(QStringLiteral("Değiştir"), QStringLiteral("Firma Değiştir ( Ctrl+D )"), page);
    Button3 = new Button(QStringLiteral("Sil"), QStringLiteral("Firma Sil ( Ctrl+S )"), page);
    Button4 = new Button(QStringLiteral("Firma Hesabını Aç"),
                         QStringLiteral("Firma Hesabını Aç ( Ctrl+A )"), page);
    Button4->setAccent(true);
    layout->addLayout(widgets::MakeButtonRow({Button2, Button3}, {Button4}));
    connect(Button2, &QPushButton::clicked, this, &Tfrm_Firma::DegistirClick);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Firma::SilClick);
    connect(Button4, &QPushButton::clicked, this, &Tfrm_Firma::FirmaHesabiniAcClick);
    return page;
}

QWidget* Tfrm_Firma::buildEditorPage() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 4, 8, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    layout->addLayout(grid);

    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    // The editable currency box never adds typed text to its list. CurrencyCode later turns
    // whatever is shown into the code that is compared and saved.
    ComboBox2->addItems(CurrencyItems());
    grid->addWidget(new QLabel(QStringLiteral("Dönem"), page), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("P.Birim"), page), 0, 2);
    grid->addWidget(ComboBox2, 0, 3);

    // Two columns of edits: the wide ones (title, address) span both.
    const auto edit = [page](const char* name, int maxLength) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    // The title and address accept 250 characters; every other edit accepts 50.
    Edit1 = edit("Edit1", 250);
    Edit2 = edit("Edit2", 50);
    Edit3 = edit("Edit3", 50);
    Edit4 = edit("Edit4", 50);
    Edit5 = edit("Edit5", 50);
    Edit6 = edit("Edit6", 250);
    Edit7 = edit("Edit7", 50);
    Edit8 = edit("Edit8", 50);
    Edit9 = edit("Edit9", 50);
    Edit10 = edit("Edit10", 50);
    Edit11 = edit("Edit11", 50);
    Edit12 = edit("Edit12", 50);
    // A wide edit spans grid columns 1 to 3; a pair uses columns 1 and 3 with labels in 0 and 2.
    const auto wide = [grid, page](int row, const QString& label, QLineEdit* e) {
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(e, row, 1, 1, 3);
    };
    const auto pair = [grid, page](int row, const QString& leftLabel, QLineEdit* left,
                                   const QString& rightLabel, QLineEdit* right) {
        grid->addWidget(new QLabel(leftLabel, page), row, 0);
        grid->addWidget(left, row, 1);
        grid->addWidget(new QLabel(rightLabel, page), row, 2);
        grid->addWidget(right, row, 3);
    };
    wide(1, QStringLiteral("Unvan"), Edit1);
    wide(2, QStringLiteral("Yetkili"), Edit2);
    pair(3, QStringLiteral("Gsm"), Edit3, QStringLiteral("Telefon"), Edit4);
    pair(4, QStringLiteral("Faks"), Edit5, QStringLiteral("E-Posta"), Edit11);
    wide(5, QStringLiteral("Adres"), Edit6);
    pair(6, QStringLiteral("İl"), Edit7, QStringLiteral("İlçe"), Edit8);
    pair(7, QStringLiteral("V. Daire"), Edit9, QStringLiteral("TC - V.No"), Edit10);
    wide(8, QStringLiteral("Web"), Edit12);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addStretch(1);

    Button7 = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), page);
    CheckBox1 = new QCheckBox(QStringLiteral("Aktif / Pasif"), page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button6 = new widgets::ImageButton(QStringLiteral("company"),
                                       QStringLiteral("Logo Ekle ( Ctrl+L )"), page);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setIconSize(QSize(22, 22));
    Button5 = new Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), page);
    Button5->setAccent(true);
    layout->addLayout(widgets::MakeButtonRow({Button7, CheckBox1}, {Button6, Button5}));
    connect(Button7, &QPushButton::clicked, this, &Tfrm_Firma::Button7Click);
    connect(Button6, &QToolButton::clicked, this, &Tfrm_Firma::LogoClick);
    connect(Button5, &QPushButton::clicked, this, &Tfrm_Firma::OnaylaClick);
    return page;
}

QWidget* Tfrm_Firma::buildLogoPage() {
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 8, 24, 0);
    layout->setSpacing(12);
    layout->addWidget(
        velor::company::Heading(QStringLiteral("Firma logonuzu düzenleyin"), page, 1.4));
    layout->addWidget(velor::company::WrappedText(
        QStringLiteral("Bu pencere üzerinden raporlarınıza firma logonuzu ekleyebilirsiniz. Logo "
                       "eklemek için aşağıda yer alan \"Gözat\" butonuna tıklayın ve ardından "
                       "200×70 piksel boyutlarında bir resim seçin."),
        page));
    layout->addStretch(1);

    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label is 2 pixels larger than the logo size in each direction, leaving room for the box
    // frame.
    Image1->setFixedSize(velor::company::LogoWidth + 2, velor::company::LogoHeight + 2);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    SpeedButton1 = new Button(QStringLiteral("Gözat"), page);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    bsSkinSpeedButton1 = new Button(QStringLiteral("Sil"), page);
    bsSkinSpeedButton1->setObjectName(QStringLiteral("bsSkinSpeedButton1"));
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addStretch(1);
    pictureRow->addWidget(Image1);
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(SpeedButton1);
    pictureButtons->addWidget(bsSkinSpeedButton1);
    pictureRow->addLayout(pictureButtons);
    pictureRow->addStretch(1);
    layout->addLayout(pictureRow);
    layout->addStretch(1);
    layout->addWidget(velor::company::WrappedText(
        QStringLiteral("Not : Büyük veya küçük boyutlu resimler otomatik olarak "
                       "ölçeklendirilebilir, ancak ideal boyut 200×70 pikseldir. Desteklenen "
                       "dosya türleri: JPG, PNG, BMP"),
        page));

    Button9 = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), page);
    Button8 = new Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), page);
    Button8->setAccent(true);
    layout->addLayout(widgets::MakeButtonRow({Button9}, {Button8}));
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm_Firma::GozatClick);
    connect(bsSkinSpeedButton1, &QPushButton::clicked, this, &Tfrm_Firma::LogoSilClick);
    connect(Button9, &QPushButton::clicked, this, &Tfrm_Firma::LogoGeriClick);
    connect(Button8, &QPushButton::clicked, this, &Tfrm_Firma::LogoOnaylaClick);
    return page;
}

void Tfrm_Firma::setDeleteWindow(std::function<bool(QWidget*)> open) {
    m_deleteWindow = std::move(open);
    // Sil follows whether a delete function is set; an empty function disables it.
    Button3->setEnabled(static_cast<bool>(m_deleteWindow));
}

QList<QLineEdit*> Tfrm_Firma::edits() const {
    // The order matters: index i matches the field arrays in DegistirClick, in recordChanged and
    // storeRecord (from index 1), and in saveRecord's items.
    return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12};
}

Tfrm_Firma::Page Tfrm_Firma::page() const {
    return Page(Pages->currentIndex());
}

void Tfrm_Firma::showPage(Page page) {
    Pages->setCurrentIndex(int(page));
}

// ---- opening ----

int Tfrm_Firma::Open(int companyId) {
    // Stored before managementMode() is consulted below.
    m_openedFor = companyId;
    setBusy(false);
    if (!managementMode()) {
        setCaption(QStringLiteral("Firma Bilgileri"));
        // Single-company mode: the cursor goes to the requested company and the editor is filled
        // at once. Geri becomes Kapat because finish closes the dialog in this mode.
        DM->T_Firma.locate(QStringLiteral("ID"), QVariant(companyId));
        Button7->setText(QStringLiteral("Kapat"));
        Button7->setHint(QStringLiteral("Kapat ( Esc )"));
        DegistirClick();
    } else {
        setCaption(QStringLiteral("Firma Yönetimi"));
        // Management mode starts on the company that is open in the main window, or ID 0 when
        // there is no main window.
        DM->T_Firma.locate(QStringLiteral("ID"), QVariant(frm_Main ? frm_Main->CompanyID : 0));
        showPage(ListPage);
        Button4->setEnabled(true);
        Button7->setText(QStringLiteral("Geri"));
        Button7->setHint(QStringLiteral("Geri ( Ctrl+G )"));
    }
    focusPage();
    // In single-company mode, Accepted comes back only from finish(Accepted) after a successful
    // save. In management mode, finish goes back to the list instead of closing.
    return exec();
}

void Tfrm_Firma::showEvent(QShowEvent* event) {
    // A window shown again is kept again, whatever its last closing asked.
    setAttribute(Qt::WA_DeleteOnClose, false);
    EntryWindowBase::showEvent(event);
    focusPage();
}

void Tfrm_Firma::focusPage() {
    // The list page focuses the grid; the other pages focus Geri/Kapat.
    if (page() == ListPage)
        DBGrid1->setFocus();
    else
        Button7->setFocus();
}

void Tfrm_Firma::finish(int result) {
    // Every end of an editor or logo action goes through here.
    if (managementMode())
        backToList();
    else
        done(result);
}

void Tfrm_Firma::backToList() {
    showPage(ListPage);
    DBGrid1->setFocus();
}

// ---- keys ----

bool Tfrm_Firma::enterMovesOn(QWidget* focus) const {
    // Enter moves between fields only on the editor page.
    return page() == EditorPage && EntryWindowBase::enterMovesOn(focus);
}

bool Tfrm_Firma::windowKey(QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return EntryWindowBase::windowKey(event);
    const int key = event->key();
    // Escape rejects on every page, so it closes the dialog even from the editor or logo page
    // without saving.
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    switch (page()) {
    case ListPage:
        if (velor::company::IsCtrl(event, Qt::Key_D))
            DegistirClick();
        else if (velor::company::IsCtrl(event, Qt::Key_S))
            SilClick();
        else if (velor::company::IsCtrl(event, Qt::Key_A))
            FirmaHesabiniAcClick();
        else if (focusWidget() == DBGrid1 && (key == Qt::Key_Return || key == Qt::Key_Enter))
            FirmaHesabiniAcClick();
        else
            // The grid never deletes a row by itself.
            return focusWidget() == DBGrid1 && velor::company::IsCtrl(event, Qt::Key_Delete);
        return true;
    case EditorPage:
        if (velor::company::IsCtrl(event, Qt::Key_O))
            OnaylaClick();
        else if (velor::company::IsCtrl(event, Qt::Key_L))
            LogoClick();
        else if (velor::company::IsCtrl(event, Qt::Key_G))
            Button7Click();
        else
            return EntryWindowBase::windowKey(event);
        return true;
    case LogoPage:
        // The logo page adds no shortcuts beyond Escape.
        return false;
    }
    return false;
}

// ---- list page ----

void Tfrm_Firma::DegistirClick() {
    velor::table::RecordTable& t = DM->T_Firma;
    const RecordId id = t.currentRecord();
    // Does nothing for an empty table or for a row without a positive ID.
    if (t.isEmpty() || t.integer(id, F::ID) <= 0)
        return;
    const int status = t.integer(id, F::DURUM);
    m_rememberedStatus = status;
    CheckBox1->setChecked(status == 1);
    // The last active, open company cannot be made passive; single-company mode never offers
    // the tick.
    CheckBox1->setVisible(managementMode() && (status != 1 || t.integer(id, F::DEVIR) != 0 ||
                                               velor::company::OpenActiveCount(t) > 1));
    const int period = t.integer(id, F::DONEM);
    ComboBox1->clear();
    // Offers two years before the stored period to ten after it; index 2 is the stored period. A
    // period of 2024 gives 2022 to 2034 with 2024 selected.
    for (int year = period - 2; year <= period + 10; ++year)
        ComboBox1->addItem(QString::number(year));
    ComboBox1->setCurrentIndex(2);
    // A stored code that is not in the list is shown as typed.
    velor::company::SelectCurrency(ComboBox2, t.text(id, F::DOVIZ));
    const QList<QLineEdit*> all = edits();
    const int fields[] = {F::UNVAN, F::YETKILI, F::GSM,    F::TEL, F::FAKS,   F::ADRES,
                          F::IL,    F::ILCE,    F::VDAIRE, F::VNO, F::EPOSTA, F::WEB};
    for (int i = 0; i < all.size(); ++i)
        all[i]->setText(t.text(id, fields[i]));
    showPage(EditorPage);
    // Focus is set only when the window is visible, because Open calls this before exec shows the
    // window.
    if (isVisible())
        Button7->setFocus();
}

void Tfrm_Firma::SilClick() {
    velor::table::RecordTable& t = DM->T_Firma;
    if (t.isEmpty() || t.integer(t.currentRecord(), F::ID) <= 0)
        return;
    // Without a delete function, only the focus is reset.
    if (m_deleteWindow) {
        const RecordId id = t.currentRecord();
        const int companyId = t.integer(id, F::ID);
        // A row that was carried over cannot be deleted, and neither can a row with no predecessor
        // (a main company). Only the latest period of a chain passes both checks.
        if (t.integer(id, F::DEVIR) != 0) {
            ShowMsg(QStringLiteral("Seçili firma hesabı, daha önce devredilmiştir. Devredilen "
                                   "firma hesapları SİLİNEMEZ"),
                    QStringLiteral("Dikkat !"), this, 1);
        } else if (velor::company::PredecessorOf(t, companyId) == velor::table::NoRecord) {
            ShowMsg(QStringLiteral("Seçili firma hesabı, ana firma hesabı olduğu için SİLİNEMEZ"),
                    QStringLiteral("Dikkat !"), this, 1);
        } else if (m_deleteWindow(this)) {
            // After confirmation, the predecessor's DEVIR is set back to 0, so it is the open
            // period again.
            const int predecessor = velor::company::ReopenPredecessor(t, companyId);
            if (frm_Main) {
                // When the reopened predecessor is the company open in the main window, the main
                // window's carried-over mark is cleared.
                if (predecessor == frm_Main->CompanyID)
                    frm_Main->CompanyCarriedOver = 0;
                frm_Main->RebuildCompanyMenu();
            }
            // The predecessor's row becomes current and is opened, which closes this window.
            t.locate(QStringLiteral("ID"), QVariant(predecessor));
            FirmaHesabiniAcClick();
        }
    }
    if (isVisible())
        DBGrid1->setFocus();
}

void Tfrm_Firma::FirmaHesabiniAcClick() {
    const velor::table::RecordTable& t = DM->T_Firma;
    if (t.isEmpty())
        return;
    const int companyId = t.integer(t.currentRecord(), F::ID);
    if (companyId <= 0)
        return;
    // The switch is queued only for a different company; either way the window closes with reject.
    if (!frm_Main || companyId != frm_Main->CompanyID) {
        TimerFirmaSec.openLater(companyId);
    }
    reject();
}

// ---- editor page ----

bool Tfrm_Firma::recordChanged() const {
    const velor::table::RecordTable& t = DM->T_Firma;
    const RecordId id = t.currentRecord();
    accounts::ChangeList changes;
    // Each stored value is compared with its edited value. The title is compared in upper case
    // because that is how it is saved.
    changes.add(QString::number(t.integer(id, F::DONEM)), ComboBox1->currentText())
        .add(t.text(id, F::DOVIZ), CurrencyCode(ComboBox2->currentText()))
        .add(t.text(id, F::UNVAN), upper(Edit1->text()));
    const int fields[] = {F::YETKILI, F::GSM,    F::TEL, F::FAKS,   F::ADRES, F::IL,
                          F::ILCE,    F::VDAIRE, F::VNO, F::EPOSTA, F::WEB};
    const QList<QLineEdit*> others = edits().mid(1);
    for (int i = 0; i < others.size(); ++i)
        changes.add(t.text(id, fields[i]), others[i]->text());
    const int status = t.integer(id, F::DURUM);
    // Switching between active and passive counts as a change even when no text differs.
    return changes.any() || (status == 0 && CheckBox1->isChecked()) ||
           (status == 1 && !CheckBox1->isChecked());
}

void Tfrm_Firma::OnaylaClick() {
    // Every edit is trimmed first, so a title of only spaces counts as empty and trimmed text is
    // what gets compared and saved.
    for (QLineEdit* e : edits())
        e->setText(e->text().trimmed());
    if (Edit1->text().isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen Unvan alanını boş bırakmayınız."),
                QStringLiteral("Unvan Yok"), this, 1);
        Edit1->setFocus();
        return;
    }
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen Para Birimi alanını boş bırakmayınız."),
                QStringLiteral("Para Birimi Yok"), this, 1);
        ComboBox2->setFocus();
        return;
    }
    // When nothing changed, no request is sent and the page ends with Rejected.
    if (!recordChanged()) {
        finish(Rejected);
        return;
    }
    setBusy(true);
    if (!saveRecord()) {
        setBusy(false);
        // On failure the list page is shown and the failure is reported with the grid; the row
        // keeps its old values.
        showPage(ListPage);
        reportConnectionFailure(DBGrid1);
        return;
    }
    storeRecord();
    setBusy(false);
    finish(Accepted);
}

bool Tfrm_Firma::saveRecord() {
    const velor::table::RecordTable& t = DM->T_Firma;
    // The fields travel together as one data parameter and match what storeRecord writes after an
    // "OK".
    const QStringList items{
        QStringLiteral("fid=") + QString::number(t.integer(t.currentRecord(), F::ID)),
        CheckBox1->isChecked() ? QStringLiteral("durum=1") : QStringLiteral("durum=0"),
        QStringLiteral("donem=") + ComboBox1->currentText(),
        QStringLiteral("doviz=") + CurrencyCode(ComboBox2->currentText()),
        QStringLiteral("unvan=") + upper(Edit1->text()),
        QStringLiteral("yetkili=") + Edit2->text(),
        QStringLiteral("gsm=") + Edit3->text(),
        QStringLiteral("tel=") + Edit4->text(),
        QStringLiteral("faks=") + Edit5->text(),
        QStringLiteral("adres=") + Edit6->text(),
        QStringLiteral("il=") + Edit7->text(),
        QStringLiteral("ilce=") + Edit8->text(),
        QStringLiteral("vd=") + Edit9->text(),
        QStringLiteral("vn=") + Edit10->text(),
        QStringLiteral("eposta=") + Edit11->text(),
        QStringLiteral("web=") + Edit12->text(),
    };
    QString reply;
    return DM->PostRequest(QStringLiteral("islem=firma.set_firma&data=") + EncodeDataParam(items),
                           reply) &&
           reply.trimmed() == u"OK";
}

// The row takes what the service has accepted; the opened company shows it at once.
void Tfrm_Firma::storeRecord() {
    velor::table::RecordTable& t = DM->T_Firma;
    // Writes to the current row, which is still the row DegistirClick loaded.
    t.edit();
    t.field(F::DURUM).setInteger(CheckBox1->isChecked() ? 1 : 0);
    t.field(F::DONEM).setInteger(ComboBox1->currentText().toInt());
    t.field(F::DOVIZ).setString(CurrencyCode(ComboBox2->currentText()));
    t.field(F::UNVAN).setString(upper(Edit1->text()));
    const int fields[] = {F::YETKILI, F::GSM,    F::TEL, F::FAKS,   F::ADRES, F::IL,
                          F::ILCE,    F::VDAIRE, F::VNO, F::EPOSTA, F::WEB};
    const QList<QLineEdit*> others = edits().mid(1);
    for (int i = 0; i < others.size(); ++i)
        t.field(fields[i]).setString(others[i]->text());
    t.post();
    if (!frm_Main)
        return;
    const RecordId id = t.currentRecord();
    // The main window's copies of the period, currency, title and contact are refreshed only for
    // the opened company; the menu is rebuilt for any row.
    if (t.integer(id, F::ID) == frm_Main->CompanyID) {
        frm_Main->CompanyPeriod = t.integer(id, F::DONEM);
        frm_Main->CompanyCurrency = t.text(id, F::DOVIZ);
        frm_Main->CompanyTitle = t.text(id, F::UNVAN);
        frm_Main->CompanyContact = t.text(id, F::YETKILI);
        frm_Main->updateCompanyLabel();
    }
    frm_Main->RebuildCompanyMenu();
}

void Tfrm_Firma::Button7Click() {
    finish(Rejected);
}

// ---- logo page ----

void Tfrm_Firma::showLogo(const QByteArray& jpeg) {
    // Only JPEG data is decoded; an empty or undecodable blob clears the picture.
    const QImage picture = jpeg.isEmpty() ? QImage() : QImage::fromData(jpeg, "JPEG");
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

void Tfrm_Firma::LogoClick() {
    velor::table::RecordTable& t = DM->T_Firma;
    if (t.isEmpty())
        return;
    const int companyId = t.integer(t.currentRecord(), F::ID);
    // When the row holds no logo, it is loaded through DM->LoadCompanyLogo under RunGuarded, and
    // the blob is read again below.
    if (t.blob(t.currentRecord(), F::LOGO).isEmpty())
        velor::shell::RunGuarded("firma.get_firma_logo",
                                 [companyId] { return DM->LoadCompanyLogo(companyId); });
    showLogo(t.blob(t.currentRecord(), F::LOGO));
    // Reset on entry, so Onayla with no edits sends nothing.
    m_logoChanged = false;
    showPage(LogoPage);
    Button9->setFocus();
}

void Tfrm_Firma::GozatClick() {
    const QString path = m_chooseFile ? m_chooseFile(this) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The format comes from the lower-cased suffix, so "Logo.PNG" is read as "png".
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    const QImage logo = velor::company::RenderLogo(reader.read());
    // A null result from RenderLogo means the file could not be read as a picture.
    if (logo.isNull()) {
        ShowMsg(QStringLiteral("Seçilen dosya bir resim olarak açılamadı. Lütfen JPG, PNG veya "
                               "BMP türünde bir resim seçin."),
                QStringLiteral("Resim Açılamadı"), this, 1);
        return;
    }
    const std::optional<QByteArray> jpeg = velor::company::EncodeLogo(logo);
    // No value from EncodeLogo is reported to the user as a file that is too large.
    if (!jpeg) {
        ShowMsg(QStringLiteral("Dosya boyutu büyük. Lütfen Daha küçük bir resim seçin."),
                QStringLiteral("Büyük Dosya Boyutu"), this, 1);
        return;
    }
    showLogo(*jpeg);
    // Held here until LogoOnaylaClick; nothing is stored before then.
    m_pendingLogo = *jpeg;
    m_logoChanged = true;
}

void Tfrm_Firma::LogoSilClick() {
    // Nothing to remove when no picture is shown.
    if (Image1->pixmap().isNull())
        return;
    Image1->clear();
    // An empty pending logo means removal: LogoOnaylaClick then sends and stores an empty byte
    // array.
    m_pendingLogo.reset();
    m_logoChanged = true;
}

void Tfrm_Firma::LogoGeriClick() {
    // The pending logo and the changed flag stay as they are; LogoClick resets them on the next
    // entry.
    showPage(EditorPage);
    Button7->setFocus();
}

void Tfrm_Firma::LogoOnaylaClick() {
    // Without a change nothing is posted and the page ends with Rejected.
    if (!m_logoChanged) {
        finish(Rejected);
        return;
    }
    velor::table::RecordTable& t = DM->T_Firma;
    const int companyId = t.integer(t.currentRecord(), F::ID);
    const QByteArray jpeg = m_pendingLogo.value_or(QByteArray());
    setBusy(true);
    QString reply;
    const bool ok = DM->PostRequest(QStringLiteral("islem=firma.set_firma_logo&logo=") +
                                        QString::fromLatin1(velor::company::LogoWireText(jpeg)) +
                                        QStringLiteral("&fid=") + QString::number(companyId),
                                    reply) &&
                    reply.trimmed() == u"OK";
    // On failure the list page is shown, the failure is reported with the grid, and the table
    // keeps its old logo.
    if (!ok) {
        setBusy(false);
        showPage(ListPage);
        reportConnectionFailure(DBGrid1);
        return;
    }
    t.edit();
    // The blob is written only after the service answers "OK".
    t.field(F::LOGO).setBlob(jpeg);
    t.post();
    m_pendingLogo.reset();
    setBusy(false);
    // In management mode this returns to the list; otherwise the dialog closes with Accepted.
    finish(Accepted);
}
