/*
 * Edits the general settings through eleven combo boxes and stores them in the settings ini file.
 * showEvent fetches the settings (the main window's own copy, or a copy read from the file when
 * there is no main window), refills the category box, and lets ShowSettings turn each value into a
 * combo index. OnaylaClick goes the other way through ChosenSettings, writes the file, refreshes
 * what the main window and the account table depend on, and emits
 * GeneralSettingsNotifier::settingsApplied with the old and new values. Most settings are stored
 * as the chosen index; Oturum is stored as minutes from SessionMinutes, Sirala as a field name
 * plus " ASC" or " DESC", and Kategori as a category ID.
 */
#include "ui/shell/Ayarlar.h"

#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "platform/widgets/Buttons.h"
#include "ui/shell/Categories.h"
#include "ui/shell/Main.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velor::shell {

// A function-local static gives one notifier for the process, created on first use and shared by
// this dialog, which emits, and the screens that listen.
GeneralSettingsNotifier* GeneralSettingsNotifier::instance() {
    static GeneralSettingsNotifier notifier;
    return &notifier;
}

} // namespace velor::shell

namespace {

using velor::shell::GeneralSettings;

// Item i is read as SessionMinutes[i] in both directions, so this list and that array must keep
// the same order.
const QStringList OturumItems = {
    QStringLiteral("5 Dakika"),  QStringLiteral("10 Dakika"), QStringLiteral("20 Dakika"),
    QStringLiteral("30 Dakika"), QStringLiteral("40 Dakika"), QStringLiteral("50 Dakika"),
    QStringLiteral("60 Dakika"),
};
// The stored Hatirlatma value is the index in this list. NotificationDays turns indices 2 to 9
// into days ahead; for example, index 7, "10 Gün önce hatırlat", gives 10.
const QStringList HatirlatmaItems = {
    QStringLiteral("Asla hatırlatma"),      QStringLiteral("Vade günü hatırlat"),
    QStringLiteral("1 Gün önce hatırlat"),  QStringLiteral("2 Gün önce hatırlat"),
    QStringLiteral("3 Gün önce hatırlat"),  QStringLiteral("4 Gün önce hatırlat"),
    QStringLiteral("5 Gün önce hatırlat"),  QStringLiteral("10 Gün önce hatırlat"),
    QStringLiteral("15 Gün önce hatırlat"), QStringLiteral("20 Gün önce hatırlat"),
};
// Item i stands for OrderFields[i]. ShowSettings and ChosenSettings both index OrderFields by
// positions in this list, so it needs at least as many entries in the same order.
const QStringList SiralaItems = {
    QStringLiteral("İşlem Sırası"), QStringLiteral("Kod"),       QStringLiteral("Özel Kod"),
    QStringLiteral("Unvan"),        QStringLiteral("Yetkili"),   QStringLiteral("İl"),
    QStringLiteral("İlçe"),         QStringLiteral("Son İşlem"), QStringLiteral("Borç"),
    QStringLiteral("Alacak"),       QStringLiteral("Bakiye"),
};
// Index 0 appends " ASC" and index 1 appends " DESC" in ChosenSettings.
const QStringList YonItems = {QStringLiteral("Artan"), QStringLiteral("Azalan")};
const QStringList SorguItems = {
    QStringLiteral("Kod ile Hızlı Ara"),   QStringLiteral("Özel Kod ile Hızlı Ara"),
    QStringLiteral("Unvan ile Hızlı Ara"), QStringLiteral("Yetkili ile Hızlı Ara"),
    QStringLiteral("Gsm ile Hızlı Ara"),   QStringLiteral("Telefon ile Hızlı Ara"),
    QStringLiteral("İl ile Hızlı Ara"),    QStringLiteral("İlçe ile Hızlı Ara"),
};
// The leading space matters: Sirala is the field name followed directly by the suffix, for example
// name + " DESC".
const QString Ascending = QStringLiteral(" ASC");
const QString Descending = QStringLiteral(" DESC");

void selectIndex(QComboBox* combo, int index) {
    // An index below 0 or past the items becomes -1, meaning no selection. For example, a stored
    // Hatirlatma of 12 in a 10-item box leaves the box blank instead of showing a wrong item.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The combo's index, or `current` when nothing is chosen.
int chosenIndex(const QComboBox* combo, int current) {
    return combo->currentIndex() >= 0 ? combo->currentIndex() : current;
}

QString settingsFileName() {
    // The file is found through the main window's settings folder when there is a main window, and
    // through SettingsFolder() otherwise, so the dialog also works on its own.
    return velor::core::SettingsFileName(frm_Main ? frm_Main->SettingsFolder : SettingsFolder());
}

} // namespace

Tfrm_Ayarlar::Tfrm_Ayarlar(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Genel Ayarlar")) {
    setObjectName(QStringLiteral("frm_Ayarlar"));
    setModal(true);
    setFixedWidth(560);

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(22, 8, 22, 18);
    layout->setSpacing(12);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(8);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every combo gets this dialog as its event filter, so Ctrl+O and Enter in eventFilter work
    // from whichever combo has focus.
    auto combo = [this](const char* name, const QStringList& items) {
        auto* box = new QComboBox(inputPanel());
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        box->setMinimumHeight(28);
        box->installEventFilter(this);
        return box;
    };
    OturumCombo = combo("OturumCombo", OturumItems);
    HatirlatmaCombo = combo("HatirlatmaCombo", HatirlatmaItems);
    SiralaCombo = combo("SiralaCombo", SiralaItems);
    SiralaYonCombo = combo("SiralaYonCombo", YonItems);
    SorguCombo = combo("SorguCombo", SorguItems);
    // Starts empty; showEvent fills it from the category table on each showing.
    KategoriCombo = combo("KategoriCombo", {});
    FTSAramaCombo = combo("FTSAramaCombo", {QStringLiteral("Tüm içerikte ara"),
                                            QStringLiteral("Sadece yazıldığı gibi ara")});
    PasifHesapCombo = combo("PasifHesapCombo", {QStringLiteral("Pasif hesapları göster"),
                                                QStringLiteral("Pasif hesapları gizle")});
    SilSifreSorCombo =
        combo("SilSifreSorCombo", {QStringLiteral("Silme işlemlerinde şifre sor"),
                                   QStringLiteral("Silme işlemlerinde şifre sorma")});
    OKodAciklamaCombo =
        combo("OKodAciklamaCombo", {QStringLiteral("Yazarken özel kod ve açıklamaları göster"),
                                    QStringLiteral("Yazarken özel kod ve açıklamaları gizle")});
    AltToplamCombo = combo("AltToplamCombo",
                           {QStringLiteral("Cari, Banka ve Kasa işlemlerinde toplamları göster"),
                            QStringLiteral("Cari, Banka ve Kasa işlemlerinde toplamları gizle")});

    // The direction box sits beside the field box, sharing the row 3 to 2.
    auto* order = new QHBoxLayout;
    order->setSpacing(6);
    order->addWidget(SiralaCombo, 3);
    order->addWidget(SiralaYonCombo, 2);
    form->addRow(QStringLiteral("Oturum Süresi"), OturumCombo);
    form->addRow(QStringLiteral("Hatırlatmalar"), HatirlatmaCombo);
    form->addRow(QStringLiteral("Varsayılan Sıralama"), order);
    form->addRow(QStringLiteral("Varsayılan Sorgu"), SorguCombo);
    form->addRow(QStringLiteral("Varsayılan Kategori"), KategoriCombo);
    form->addRow(QStringLiteral("İçerikte Arama"), FTSAramaCombo);
    form->addRow(QStringLiteral("Pasif Hesaplar"), PasifHesapCombo);
    form->addRow(QStringLiteral("Silme İşlemleri"), SilSifreSorCombo);
    form->addRow(QStringLiteral("Açıklamalar"), OKodAciklamaCombo);
    form->addRow(QStringLiteral("Alt Toplamlar"), AltToplamCombo);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    VarsayilanButton = new velor::widgets::ImageButton(
        QStringLiteral("reset"), QStringLiteral("Varsayılan Ayarlara Dön"), inputPanel());
    VarsayilanButton->setObjectName(QStringLiteral("VarsayilanButton"));
    VarsayilanButton->setIconSize(QSize(22, 22));
    VarsayilanButton->installEventFilter(this);
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    KapatButton->installEventFilter(this);
    OnaylaButton = new velor::widgets::Button(QStringLiteral("Onayla"),
                                              QStringLiteral("Onayla ( Ctrl+O )"), inputPanel());
    OnaylaButton->setObjectName(QStringLiteral("OnaylaButton"));
    OnaylaButton->setAccent(true);
    // Buttons are filtered too, so Ctrl+O and Enter also work while a button has focus.
    OnaylaButton->installEventFilter(this);
    buttons->addWidget(VarsayilanButton);
    buttons->addStretch(1);
    buttons->addWidget(KapatButton);
    buttons->addWidget(OnaylaButton);
    layout->addLayout(buttons);

    connect(VarsayilanButton, &QToolButton::clicked, this, &Tfrm_Ayarlar::VarsayilanClick);
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_Ayarlar::reject);
    connect(OnaylaButton, &QPushButton::clicked, this, &Tfrm_Ayarlar::OnaylaClick);
}

velor::shell::GeneralSettings& Tfrm_Ayarlar::settings() {
    // With a main window, the dialog edits that window's settings in place. Without one, it edits
    // its own copy, which showEvent reads from the file.
    return frm_Main ? frm_Main->Settings : m_ownSettings;
}

void Tfrm_Ayarlar::showEvent(QShowEvent* event) {
    if (frm_Main)
        setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    if (!frm_Main)
        m_ownSettings = GeneralSettings::Read(velor::core::IniFile(settingsFileName()));
    // Refilled before ShowSettings so SelectCategoryCombo looks for the stored ID among the
    // current categories; "Tümü" comes first with ID 0.
    FillCategoryCombo(KategoriCombo, QStringLiteral("Tümü"));
    ShowSettings(settings());
    KapatButton->setFocus();
}

void Tfrm_Ayarlar::ShowSettings(const GeneralSettings& s) {
    // The stored minutes are looked up in SessionMinutes, and their position is the combo index. A
    // value missing from the array gives the array's size, which selectIndex turns into no
    // selection when that is past the items.
    selectIndex(OturumCombo, int(std::find(std::begin(velor::shell::SessionMinutes),
                                           std::end(velor::shell::SessionMinutes), s.Oturum) -
                                 std::begin(velor::shell::SessionMinutes)));
    selectIndex(HatirlatmaCombo, s.Hatirlatma);

    // Sirala is compared whole against each field name plus " ASC" or " DESC", and the first match
    // is selected. When no field matches, field stays -1 and SiralaCombo shows nothing.
    int field = -1;
    for (int i = 0; i < SiralaItems.size(); ++i) {
        const QString name = QString::fromLatin1(velor::shell::OrderFields[i]);
        if (s.Sirala == name + Ascending || s.Sirala == name + Descending) {
            field = i;
            break;
        }
    }
    SiralaCombo->setCurrentIndex(field);
    // The direction is read from the suffix alone, apart from the field match. For example, "X
    // DESC" with an unknown field X gives field -1 and direction 1.
    SiralaYonCombo->setCurrentIndex(s.Sirala.endsWith(Descending)  ? 1
                                    : s.Sirala.endsWith(Ascending) ? 0
                                                                   : -1);

    selectIndex(SorguCombo, s.Sorgu);
    // An ID that no item carries selects the first item, "Tümü".
    SelectCategoryCombo(KategoriCombo, s.Kategori);
    selectIndex(FTSAramaCombo, s.FTSArama);
    selectIndex(PasifHesapCombo, s.PasifHesap);
    selectIndex(SilSifreSorCombo, s.SilSifreSor);
    selectIndex(OKodAciklamaCombo, s.OKodAciklama);
    selectIndex(AltToplamCombo, s.AltToplam);
}

GeneralSettings Tfrm_Ayarlar::ChosenSettings(const GeneralSettings& current) const {
    // Starts from a copy of `current`, so any field the steps below leave unset carries over
    // unchanged.
    GeneralSettings s = current;
    const int minutes = OturumCombo->currentIndex();
    // Oturum changes only for an index inside SessionMinutes; for example, index 3 stores
    // SessionMinutes[3].
    if (minutes >= 0 && minutes < int(std::size(velor::shell::SessionMinutes)))
        s.Oturum = velor::shell::SessionMinutes[minutes];
    s.Hatirlatma = chosenIndex(HatirlatmaCombo, current.Hatirlatma);
    const int field = SiralaCombo->currentIndex();
    const int direction = SiralaYonCombo->currentIndex();
    // Sirala is rebuilt only when both a field and a direction are chosen; for example, field 0
    // and direction 1 give OrderFields[0] + " DESC". Otherwise the current text is kept.
    if (field >= 0 && direction >= 0)
        s.Sirala = QString::fromLatin1(velor::shell::OrderFields[field]) +
                   (direction == 0 ? Ascending : Descending);
    s.Sorgu = chosenIndex(SorguCombo, current.Sorgu);
    // Unlike the other combos, no selection here gives 0, not the current Kategori. A selection
    // stores the item's data, which is the category ID.
    s.Kategori = KategoriCombo->currentIndex() >= 0 ? KategoriCombo->currentData().toInt() : 0;
    s.FTSArama = chosenIndex(FTSAramaCombo, current.FTSArama);
    s.PasifHesap = chosenIndex(PasifHesapCombo, current.PasifHesap);
    s.SilSifreSor = chosenIndex(SilSifreSorCombo, current.SilSifreSor);
    s.OKodAciklama = chosenIndex(OKodAciklamaCombo, current.OKodAciklama);
    s.AltToplam = chosenIndex(AltToplamCombo, current.AltToplam);
    return s;
}

void Tfrm_Ayarlar::VarsayilanClick() {
    // Only the combos change; nothing is stored until Onayla. "30 Dakika" is found by its text, so
    // it does not depend on its position in the list.
    OturumCombo->setCurrentIndex(OturumItems.indexOf(QStringLiteral("30 Dakika")));
    HatirlatmaCombo->setCurrentIndex(1); // "Vade günü hatırlat"
    SiralaCombo->setCurrentIndex(0);     // "İşlem Sırası"
    SiralaYonCombo->setCurrentIndex(1);  // "Azalan"
    SorguCombo->setCurrentIndex(2);      // "Unvan ile Hızlı Ara"
    // Index 0 is "Tümü" because showEvent fills the box with that first text.
    KategoriCombo->setCurrentIndex(0);   // "Tümü"
    FTSAramaCombo->setCurrentIndex(0);
    PasifHesapCombo->setCurrentIndex(0);
    SilSifreSorCombo->setCurrentIndex(0);
    OKodAciklamaCombo->setCurrentIndex(0);
    AltToplamCombo->setCurrentIndex(0);
}

void Tfrm_Ayarlar::OnaylaClick() {
    GeneralSettings& held = settings();
    // The old values are copied before being overwritten, because the checks and the signal below
    // compare them with the new ones.
    const GeneralSettings previous = held;
    held = ChosenSettings(previous);
    velor::core::IniFile ini(settingsFileName());
    // Every setting is written, not only the changed ones.
    held.Write(ini);

    if (frm_Main && held.Hatirlatma != previous.Hatirlatma)
        frm_Main->UpdateNotificationCount();
    if (DM && held.Sirala != previous.Sirala) {
        // The account card table is re-sorted by the new order text and its cursor moved to the
        // first record, only when the order changed.
        DM->T_CariKart.setIndexFieldNames(held.Sirala);
        DM->T_CariKart.first();
    }
    // The account list and the movement screens act on the rest.
    Q_EMIT velor::shell::GeneralSettingsNotifier::instance()->settingsApplied(previous, held);
    // Closes with an accepted result only after the settings are stored and every listener has
    // been told.
    accept();
}

bool Tfrm_Ayarlar::eventFilter(QObject* watched, QEvent* event) {
    // The window reads its keys before its controls.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+O with no other modifier applies and closes from any filtered control. Returning
        // true keeps the key away from the control.
        if (key->key() == Qt::Key_O && key->modifiers() == Qt::ControlModifier) {
            OnaylaClick();
            return true;
        }
        // Plain Enter moves focus to the next control, like Tab, instead of reaching the focused
        // control or the dialog. Enter with a modifier is passed on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return ShellDialog::eventFilter(watched, event);
}
