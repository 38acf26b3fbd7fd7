/*
 * Runs the category definitions window. It has a list page, with a grid over T_Kategori, and an
 * edit page with the category name. Each time the window is shown, it recounts the account cards
 * per category into the KAYIT field and opens on the list. Ekle and Degistir choose m_mode and
 * open the edit page. Onayla sends the name to the service, then adds or renames the local row.
 * Onayla and Sil set the m_added, m_renamed and m_deleted flags, which done() reads once on
 * closing to refresh the category boxes and account views on other screens.
 */
#include "ui/records/Kategori.h"

#include "ui/lists/ListPage.h"
#include "ui/lists/ListPanel.h"
#include "ui/records/Sil.h"
#include "ui/shell/Categories.h"
#include "ui/shell/Main.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <unordered_map>

using velor::table::NoRecord;
using velor::table::RecordId;
namespace K = velor::data::fld::Kategori;

namespace {

// Centring sets both the cell and title alignment; otherwise the GridColumn defaults stay.
velor::widgets::GridColumn column(const char* field, const char* title, int width, bool centred) {
    velor::widgets::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    if (centred) {
        c.alignment = Qt::AlignCenter;
        c.titleAlignment = Qt::AlignCenter;
    }
    return c;
}

// Refills a list's category box from the categories as they now are, keeping the category it
// showed. The box is disabled meanwhile, so the refill itself does not filter; when the shown
// category is gone the box goes back to its first entry and the list filters again, so that
// box and list agree.
void refillCategoryBox(QComboBox* box) {
    if (!box)
        return;
    // The category is remembered by its id, the box's item data, and not by its position, since a
    // refill can shift positions.
    const int shown = box->currentData().toInt();
    const bool enabled = box->isEnabled();
    box->setEnabled(false);
    FillCategoryCombo(box, QStringLiteral("Tümü"));
    SelectCategoryCombo(box, shown);
    box->setEnabled(enabled);
    // When the box could not reselect the category, it now shows its first entry. The filter is
    // then requested only when the box's direct parent is a ListPanel.
    if (box->currentData().toInt() == shown)
        return;
    if (auto* panel = qobject_cast<velor::lists::ListPanel*>(box->parentWidget()))
        Q_EMIT panel->filterRequested();
}

QComboBox* boxOnScreen(int screen, const char* name) {
    // Returns null when there is no main window, no such screen, or no child with that object
    // name.
    QWidget* frame = frm_Main ? frm_Main->Screen(screen) : nullptr;
    return frame ? frame->findChild<QComboBox*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void RegisterKategoriWindow(Tfrm_Main* main) {
    // The shared QPointer is kept by every copy of the opener, and it turns null if the window is
    // destroyed. The window is therefore built on first use and built again only after that.
    auto window = std::make_shared<QPointer<Tfrm_Kategori>>();
    main->SetWindowOpener(ShellWindow::Kategori, [main, window] {
        if (!*window)
            *window = new Tfrm_Kategori(main); // owned by the main window
        (*window)->exec();
    });
}

Tfrm_Kategori::Tfrm_Kategori(QWidget* parent)
    : ShellDialog(parent, QStringLiteral("Kategori Tanımları")) {
    setObjectName(QStringLiteral("frm_Kategori"));
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(16, 8, 16, 16);
    m_pages = new QStackedWidget(inputPanel());
    m_listPage = buildList();
    m_editPage = buildEdit();
    m_pages->addWidget(m_listPage);
    m_pages->addWidget(m_editPage);
    layout->addWidget(m_pages);
    // The height is 391 plus 40.
    resize(584, 391 + 40);
}

QWidget* Tfrm_Kategori::buildList() {
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new velor::widgets::DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTable(&DM->T_Kategori);
    DBGrid1->setDesignedColumns({column("ID", "No", 100, true),
                                 column("KATEGORI", "Kategori Adı", 343, false),
                                 column("KAYIT", "Kayıt", 120, true)});
    // The grid and the name edit pass their keys to this window's eventFilter before handling
    // them.
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);
    using velor::widgets::Button;
    Button1 = new Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"), page);
    Button2 = new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), page);
    Button3 = new Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"), page);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Button1, Button2, Button3}));
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Kategori::Ekle);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_Kategori::Degistir);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Kategori::Sil);
    return page;
}

QWidget* Tfrm_Kategori::buildEdit() {
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(40, 20, 40, 0);
    LabelDurum = new QLabel(page);
    LabelDurum->setObjectName(QStringLiteral("LabelDurum"));
    QFont hf = LabelDurum->font();
    hf.setPointSizeF(hf.pointSizeF() + 4);
    hf.setBold(true);
    LabelDurum->setFont(hf);
    v->addWidget(LabelDurum);
    v->addSpacing(16);
    v->addWidget(new QLabel(QStringLiteral("Kategori Adı"), page));
    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->setMinimumHeight(30);
    Edit1->installEventFilter(this);
    v->addWidget(Edit1);
    v->addStretch(1);
    using velor::widgets::Button;
    Button5 = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Alt+G )"), page);
    Button4 = new Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), page);
    Button4->setAccent(true);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Button5, Button4}));
    connect(Button4, &QPushButton::clicked, this, &Tfrm_Kategori::Onayla);
    connect(Button5, &QPushButton::clicked, this, &Tfrm_Kategori::Geri);
    return page;
}

bool Tfrm_Kategori::editShown() const {
    return m_pages->currentWidget() == m_editPage;
}

int Tfrm_Kategori::currentId() const {
    const RecordId rec = DM->T_Kategori.currentRecord();
    // With no current row the id is 0. Degistir and Sil treat any id of 0 or less as no selection.
    return rec == NoRecord ? 0 : DM->T_Kategori.integer(rec, K::ID);
}

QString Tfrm_Kategori::currentName() const {
    const RecordId rec = DM->T_Kategori.currentRecord();
    return rec == NoRecord ? QString() : DM->T_Kategori.text(rec, K::KATEGORI);
}

void Tfrm_Kategori::showEvent(QShowEvent* event) {
    setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    // Each opening starts with clear flags and a counted list, so done() only acts on changes made
    // since this opening.
    m_added = m_renamed = m_deleted = false;
    setBusy(false);
    countCards();
    showList();
}

// Every card counts, passive ones too: the service refuses to delete a category any card names.
void Tfrm_Kategori::countCards() {
    namespace X = velor::data::fld::XCariKart;
    // Cards are grouped by their KID value: three cards with KID 4 give category 4 a KAYIT of 3,
    // and categories no card names get 0.
    std::unordered_map<int, int> counts;
    const velor::table::RecordTable& cards = DM->X_CariKart;
    for (const RecordId rec : cards.allRecords())
        ++counts[cards.integer(rec, X::KID)];
    velor::table::RecordTable& t = DM->T_Kategori;
    // Grid updates are off while the cursor steps through every row; t.first() then leaves the
    // cursor on the first row before they are turned back on.
    t.disableControls();
    for (const RecordId rec : t.allRecords()) {
        // The cursor is moved to `rec` before edit(), since edit and post work on the current row.
        t.setRecNo(t.rowOf(rec) + 1);
        const auto it = counts.find(t.integer(rec, K::ID));
        t.edit();
        t.field(K::KAYIT).setInteger(it == counts.end() ? 0 : it->second);
        t.post();
    }
    t.first();
    t.enableControls();
}

void Tfrm_Kategori::showList() {
    m_pages->setCurrentWidget(m_listPage);
    DBGrid1->setFocus();
}

void Tfrm_Kategori::showEdit(Mode mode, const QString& heading, const QString& name) {
    m_mode = mode;
    LabelDurum->setText(heading);
    Edit1->setText(name);
    m_pages->setCurrentWidget(m_editPage);
    Edit1->setFocus();
}

void Tfrm_Kategori::Ekle() {
    showEdit(Mode::Add, QStringLiteral("Kategori Ekle"), QString());
}

void Tfrm_Kategori::Degistir() {
    if (currentId() > 0)
        showEdit(Mode::Change, QStringLiteral("Kategori Değiştir"), currentName());
}

void Tfrm_Kategori::Geri() {
    showList();
}

void Tfrm_Kategori::Onayla() {
    if (isBusy())
        return;
    // The trimmed name is written back, so the edit shows what is sent.
    const QString name = Edit1->text().trimmed();
    Edit1->setText(name);
    if (name.isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen Kategori Adı alanını boş bırakmayınız."),
                QStringLiteral("Kategori Adı Yok"), this, 1);
        Edit1->setFocus();
        return;
    }
    // A name equal to the current row's name goes back to the list without sending a request.
    if (name == currentName()) {
        showList();
        return;
    }
    if (frm_Main && frm_Main->RefuseCarriedOver(this))
        return;
    const bool adding = m_mode == Mode::Add;
    // Adding sends id 0 with status "E"; a change sends the current row's id with status "D".
    const QString data = EncodeDataParam(
        {QStringLiteral("id=") + (adding ? QStringLiteral("0") : QString::number(currentId())),
         QStringLiteral("kategori=") + name});
    setBusy(true);
    QString reply;
    bool ok = false;
    m_savedId = 0;
    // The reply must be a positive number, the category's id. A failed request, non-numeric text
    // or 0 all show the same connection message and leave the edit page open.
    if (DM->PostRequest(QStringLiteral("islem=velor.add_set_kategori&data=") + data +
                            QStringLiteral("&status=") +
                            (adding ? QStringLiteral("E") : QStringLiteral("D")),
                        reply))
        m_savedId = reply.trimmed().toInt(&ok);
    if (!ok || m_savedId <= 0) {
        setBusy(false);
        ShowMsg(QStringLiteral("Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin "
                               "ve tekrar deneyin."),
                QStringLiteral("Bağlantı Kurulamadı"), this, 1);
        Edit1->setFocus();
        return;
    }
    velor::table::RecordTable& t = DM->T_Kategori;
    // A new category starts with KAYIT 0, because no card can name it yet. A change edits the
    // current row, the one whose id was just sent.
    if (adding) {
        t.append();
        t.field(K::ID).setInteger(m_savedId);
        t.field(K::KAYIT).setInteger(0);
        m_added = true;
    } else {
        t.edit();
        m_renamed = true;
    }
    t.field(K::KATEGORI).setString(name);
    t.post();
    setBusy(false);
    showList();
}

void Tfrm_Kategori::Sil() {
    DBGrid1->setFocus();
    // The row is read before the checks, and its KAYIT count is the one countCards wrote when the
    // window opened or the one Onayla set.
    const RecordId rec = DM->T_Kategori.currentRecord();
    if (currentId() <= 0)
        return;
    if (frm_Main && frm_Main->RefuseCarriedOver(this))
        return;
    if (DM->T_Kategori.integer(rec, K::KAYIT) != 0) {
        ShowMsg(QStringLiteral("Seçili kategoriye bağlı kayıtlar tespit edildi. SİLİNEMEZ !!!"),
                QStringLiteral("Kayıt Tespit Edildi"), this, 1);
        return;
    }
    // m_deleted is set only when the confirmation is accepted, so a cancelled delete leaves the
    // other screens alone.
    if (OpenDeleteConfirmation(this, DeleteKind::Kategori) == QDialog::Accepted)
        m_deleted = true;
    DBGrid1->setFocus();
}

void Tfrm_Kategori::done(int result) {
    // Closing is ignored while a request is running, so the window cannot go away halfway through
    // Onayla.
    if (isBusy())
        return;
    if (m_added || m_renamed || m_deleted)
        followOnScreens();
    ShellDialog::done(result);
}

void Tfrm_Kategori::followOnScreens() {
    // The account screen's box is always refilled; the report screen's box is refilled only while
    // that screen is visible.
    refillCategoryBox(boxOnScreen(1, "CK_ComboBox1"));
    QWidget* reports = frm_Main ? frm_Main->Screen(5) : nullptr;
    if (reports && reports->isVisible())
        refillCategoryBox(boxOnScreen(5, "RP_ComboBox2"));
    if (m_renamed) {
        // The category column reads the names as they now are.
        DM->T_CariKart.notifyValuesChanged();
        auto* accounts =
            frm_Main ? dynamic_cast<velor::lists::MovementPage*>(frm_Main->Screen(1)) : nullptr;
        if (accounts && accounts->MovementsShown())
            accounts->RefreshAccountHeader();
    }
    // The flags are cleared, so a later close without changes refreshes nothing.
    m_added = m_renamed = m_deleted = false;
}

bool Tfrm_Kategori::handleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    // The edit page takes only Ctrl+O and Ctrl or Alt+G. The list page takes only Ctrl
    // combinations, so plain keys still reach the grid.
    if (editShown()) {
        if (mods == Qt::ControlModifier && key == Qt::Key_O) {
            Onayla();
            return true;
        }
        // The hint names Alt+G; Ctrl+G works too.
        if ((mods == Qt::ControlModifier || mods == Qt::AltModifier) && key == Qt::Key_G) {
            Geri();
            return true;
        }
        return false;
    }
    if (mods != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_E:
        Ekle();
        return true;
    case Qt::Key_D:
        Degistir();
        return true;
    case Qt::Key_S:
        Sil();
        return true;
    case Qt::Key_Delete:
        return true; // rows never go from the grid itself
    default:
        return false;
    }
}

void Tfrm_Kategori::keyPressEvent(QKeyEvent* event) {
    // While busy, every key is swallowed, including Esc.
    if (isBusy() || handleKey(event))
        return;
    if (event->key() == Qt::Key_Escape && editShown())
        return; // Esc closes from the list only
    ShellDialog::keyPressEvent(event);
}

bool Tfrm_Kategori::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Edit1 || watched == DBGrid1) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While busy, keys are swallowed before they reach the grid or the edit.
        if (isBusy())
            return true;
        if (handleKey(key))
            return true;
    }
    if (watched == Edit1 && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the name edit moves focus on its release, not its press, matching the search
        // windows' handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FocusNextInput(Edit1);
            return true;
        }
    }
    return ShellDialog::eventFilter(watched, event);
}
