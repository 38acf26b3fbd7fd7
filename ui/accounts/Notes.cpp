/*
 * Shows and saves the note of a saved record. OpenNotes creates one shared window and reuses it.
 * Open looks up the record's row in the T_Notlar index. When found, the window is in mode "D" and
 * the text is fetched from the service once the modal loop runs; otherwise it is in mode "E" with
 * an empty memo. Onayla sends only a changed text through SaveNote. It then keeps T_Notlar and the
 * record's note flag in step: the flag is set on the owning table, on the owner's button and on
 * the movements page.
 */
#include "ui/accounts/Notes.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"
#include "ui/accounts/EntryWindowBase.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace velor;
namespace F = velor::data::fld;

QPointer<Tfrm_Notes> frm_Notes;

// The note text is trimmed before sending, and the mode goes out as the request's status. ReplyId
// turns the reply into the returned number.
int SaveNote(int noteId, int recordId, const QString& kind, const QString& text,
             const QString& mode) {
    const QString data =
        EncodeDataParam({QStringLiteral("id=") + QString::number(noteId),
                         QStringLiteral("depid=") + QString::number(recordId),
                         QStringLiteral("dep=") + kind, QStringLiteral("note=") + text.trimmed()});
    QString reply;
    if (!DM->PostRequest(QStringLiteral("islem=velor.add_set_not&data=") + data +
                             QStringLiteral("&status=") + mode,
                         reply))
        return 0;
    return accounts::ReplyId(reply);
}

void OpenNotes(QWidget* owner, int recordId, const QString& kind) {
    // Created once on first use and reused afterwards.
    if (!frm_Notes)
        frm_Notes = new Tfrm_Notes(frm_Main); // owned by the main window
    frm_Notes->Open(owner, recordId, kind);
}

namespace {

// The record table and the screen a note kind belongs to.
struct NoteTarget {
    // Table holding the record whose note flag is written; null when none applies.
    table::RecordTable* table = nullptr;
    // Field of that table that carries the note flag.
    int noteField = 0;
};

// True only when the main window exists and its screen n is visible.
bool screenShows(int n) {
    QWidget* screen = frm_Main ? frm_Main->Screen(n) : nullptr;
    return screen && screen->isVisible();
}

// Card kinds map straight to their card tables. Any other kind is taken as a movement note: it
// goes to the first visible screen's list in the order account, cash, bank, then to the report
// table. An empty target means no table flag is written.
NoteTarget targetOf(const QString& kind, QWidget* owner) {
    if (kind == QLatin1String("CK"))
        return {&DM->T_CariKart, F::CariKart::NOTE};
    if (kind == QLatin1String("KK"))
        return {&DM->T_KasaKart, F::KasaKart::NOTE};
    if (kind == QLatin1String("BK"))
        return {&DM->T_BankaKart, F::BankaKart::NOTE};
    if (screenShows(1))
        return {&DM->T_Cari, F::Cari::NOTE};
    if (screenShows(2))
        return {&DM->T_Kasa, F::KasaBanka::NOTE};
    if (screenShows(3))
        return {&DM->T_Banka, F::KasaBanka::NOTE};
    // The report page and its detail window both show the report's current row.
    if (owner && (owner->objectName() == QLatin1String("frm_Rapor") ||
                  owner->objectName() == QLatin1String("frm_RaporDetay")))
        return {&DM->T_RaporCari, F::RaporCari::NOTE};
    return {};
}

// For a card kind, the caption is the name on the card table's current row, with an empty table
// giving an empty name. It is prefixed when that card's movements are shown. All other kinds get
// the plain caption.
QString cardCaption(const QString& kind) {
    auto title = [](table::RecordTable& t, int field, bool movementsShown) {
        const QString name = t.isEmpty() ? QString() : t.text(t.currentRecord(), field);
        return movementsShown ? QStringLiteral("Notlar - ") + name : name;
    };
    if (kind == QLatin1String("CK"))
        return title(DM->T_CariKart, F::CariKart::UNVAN, DM->CariMovementsShown);
    if (kind == QLatin1String("KK"))
        return title(DM->T_KasaKart, F::KasaKart::KASAADI, DM->LoadedKasaID != 0);
    if (kind == QLatin1String("BK"))
        return title(DM->T_BankaKart, F::BankaKart::BANKAADI, DM->LoadedBankaID != 0);
    return QStringLiteral("Notlar");
}

} // namespace

// Builds the memo, the button row and the Ctrl shortcuts shared by both note windows. Button1
// calls the subclass's Onayla.
NoteWindowBase::NoteWindowBase(QWidget* parent, const QString& objectName)
    : ShellDialog(parent, QStringLiteral("Notlar")) {
    setObjectName(objectName);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(16, 8, 16, 16);
    Memo1 = new QPlainTextEdit(inputPanel());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    Button2 = new widgets::ImageButton(QStringLiteral("clear"),
                                       QStringLiteral("Temizle ( Ctrl+T )"), inputPanel());
    Button3 = widgets::MakeCloseButton(this, inputPanel());
    Button1 = new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"),
                                  inputPanel());
    Button1->setAccent(true);
    layout->addLayout(widgets::MakeButtonRow({Button2}, {Button3, Button1}));
    connect(Button1, &QPushButton::clicked, this, [this] { Onayla(); });
    connect(Button2, &QToolButton::clicked, this, &NoteWindowBase::Temizle);
    resize(604, 411);
}

void NoteWindowBase::Temizle() {
    Memo1->clear();
    Memo1->setFocus();
}

// The modifiers must be exactly Control, so for example Ctrl+Shift+O falls through to ShellDialog.
void NoteWindowBase::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_O) {
        Onayla();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_T) {
        Temizle();
        return;
    }
    ShellDialog::keyPressEvent(event);
}

Tfrm_Notes::Tfrm_Notes(QWidget* parent)
    : NoteWindowBase(parent, QStringLiteral("frm_Notes")) {
    // A single-shot 1 ms timer, so fetch runs after exec() has started and the window is already
    // on screen in its busy state.
    m_fetchTimer.setSingleShot(true);
    m_fetchTimer.setInterval(1);
    connect(&m_fetchTimer, &QTimer::timeout, this, &Tfrm_Notes::fetch);
    if (frm_Main)
        velor::shell::RestoreFormSize(this, frm_Main->SettingsFolder);
}

// Stores the window size in the main window's settings folder for the next RestoreFormSize.
Tfrm_Notes::~Tfrm_Notes() {
    if (frm_Main)
        velor::shell::SaveFormSize(this, velor::shell::StoredState(this), frm_Main->SettingsFolder);
}

// The window is reused, so every per-record field is reset before each opening.
void Tfrm_Notes::Open(QWidget* owner, int recordId, const QString& kind) {
    m_owner = owner;
    setOpener(owner);
    m_recordId = recordId;
    m_kind = kind;
    m_savedId = 0;
    setCaption(cardCaption(kind));
    Memo1->clear();
    m_textAtOpening.clear();
    // A successful locate also makes the found row T_Notlar's current record, and Onayla later
    // reads the note id from it.
    const bool found = DM->T_Notlar.locate(QStringLiteral("DEPID;DEP"),
                                           QVariantList{QVariant(recordId), QVariant(kind)});
    if (found) {
        m_mode = QStringLiteral("D");
        setBusy(true);
        m_fetchTimer.start();
    } else {
        m_mode = QStringLiteral("E");
        setBusy(false);
    }
    setCentreOver(frm_Main);
    // Blocks until Onayla accepts, the window is closed, or fetch rejects.
    exec();
}

void Tfrm_Notes::showEvent(QShowEvent* event) {
    NoteWindowBase::showEvent(event);
    // While a fetch is pending focus is left alone; fetch sets it once the text arrives.
    if (!isBusy())
        Memo1->setFocus();
}

// On a failed request the window shows a message and rejects, so it closes without showing any
// text.
void Tfrm_Notes::fetch() {
    m_fetchTimer.stop();
    QString reply;
    const bool ok = DM->PostRequest(QStringLiteral("islem=velor.get_not&dep=") + m_kind +
                                        QStringLiteral("&depid=") + QString::number(m_recordId),
                                    reply);
    setBusy(false);
    if (!ok) {
        ShowMsg(accounts::ConnectionFailedText, accounts::ConnectionFailedTitle, this, 1);
        reject();
        return;
    }
    // Stored trimmed so Onayla's comparison with the trimmed memo is like for like.
    m_textAtOpening = reply.trimmed();
    Memo1->setPlainText(m_textAtOpening);
    Memo1->setFocus();
}

// An unchanged text closes the window without a request. For example, "abc" at opening and "abc "
// in the memo trim to the same text.
void Tfrm_Notes::Onayla() {
    const QString text = Memo1->toPlainText().trimmed();
    if (text == m_textAtOpening) {
        accept();
        return;
    }
    // When the main window refuses (RefuseCarriedOver), nothing is sent and the window stays open.
    if (frm_Main && frm_Main->RefuseCarriedOver(this))
        return;
    int noteId = 0;
    // The row located in Open is still T_Notlar's current record here.
    if (m_mode == QLatin1String("D"))
        noteId = DM->T_Notlar.integer(DM->T_Notlar.currentRecord(), F::Notlar::ID);
    setBusy(true);
    m_savedId = SaveNote(noteId, m_recordId, m_kind, text, m_mode);
    // On failure the window stays open with the memo unchanged, so the user can try again.
    if (m_savedId <= 0) {
        setBusy(false);
        ShowMsg(accounts::ConnectionFailedText, accounts::ConnectionFailedTitle, this, 1);
        Memo1->setFocus();
        return;
    }
    table::RecordTable& notes = DM->T_Notlar;
    // Mode "E" always has a non-empty text here: an empty memo would have matched the empty
    // opening text and closed above. So a new index row is added and the flag set to 1.
    if (m_mode == QLatin1String("E")) {
        notes.append();
        notes.field(F::Notlar::ID).setInteger(m_savedId);
        notes.field(F::Notlar::DEPID).setInteger(m_recordId);
        notes.field(F::Notlar::DEP).setString(m_kind);
        notes.post();
        setNoteFlag(1);
    } else if (text.isEmpty()) {
        // The row found on opening; find it again in case the index moved meanwhile.
        if (notes.locate(QStringLiteral("DEPID;DEP"),
                         QVariantList{QVariant(m_recordId), QVariant(m_kind)}))
            notes.deleteRecord();
        setNoteFlag(0);
    }
    setBusy(false);
    accept();
}

// The flag is written to the current record of the target table; an empty table or no target skips
// this.
void Tfrm_Notes::setNoteFlag(int flag) {
    const NoteTarget target = targetOf(m_kind, m_owner);
    if (target.table && !target.table->isEmpty()) {
        target.table->edit();
        target.table->field(target.noteField).setInteger(flag);
        target.table->post();
    }
    if (auto* owner = dynamic_cast<accounts::NoteOwner*>(m_owner.data()))
        owner->SetNoteMark(flag == 1);
    // The movements view's notes button shows the note of the card it shows.
    velor::lists::MovementPage* page = velor::lists::PageOf(this);
    // Only card kinds have a loaded card id; other kinds give 0, so the page's card mark is never
    // touched for them.
    const int shownCard = m_kind == QLatin1String("CK")   ? DM->LoadedCariID
                          : m_kind == QLatin1String("KK") ? DM->LoadedKasaID
                          : m_kind == QLatin1String("BK") ? DM->LoadedBankaID
                                                          : 0;
    if (page && shownCard != 0 && m_recordId == shownCard)
        page->SetCardNoteMark(flag == 1);
}

// While busy every key is dropped, Esc included, so the window can be neither edited nor closed
// during a fetch or save.
void Tfrm_Notes::keyPressEvent(QKeyEvent* event) {
    if (isBusy())
        return;
    NoteWindowBase::keyPressEvent(event);
}
