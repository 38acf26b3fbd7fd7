#include "ui/accounts/CariKartAra.h"

#include "ui/accounts/Cari.h"
#include "ui/accounts/CariFilter.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace acc = velor::accounts;

const QStringList& CurrencyItems() {
    static const QStringList items{"TL - Türk Lirası",
                                   "USD - Amerikan Doları",
                                   "EUR - Euro",
                                   "CAD - Kanada Doları",
                                   "DKK - Danimarka Kronu",
                                   "AZN - Azerbaycan Manatı",
                                   "SEK - İsveç Kronu",
                                   "CHF - İsviçre Frangı",
                                   "NOK - Norveç Kronu",
                                   "SAR - Suudi arab. Riyali",
                                   "KWD - Kuveyt Dinarı",
                                   "AUD - Avustralya Doları",
                                   "GBP - Sterlin",
                                   "RUB - Rus Rublesi",
                                   "RON - Yeni Rumen Leyi",
                                   "PKR - Pakistan Rupisi",
                                   "CNY - Çin Yuanı",
                                   "BGN - Bulgar Levası"};
    return items;
}

QString CurrencyCode(const QString& text) {
    return TurkishCase(text.left(3).trimmed(), 1);
}

Tfrm_CariKartAra::Tfrm_CariKartAra(Tfrm_Cari* frame)
    : ShellDialog(frame, QStringLiteral("Detaylı Cari Kart Ara"))
    , m_frame(frame) {
    setObjectName(QStringLiteral("frm_CariKartAra"));
    resize(689, 548);
    auto* outer = new QVBoxLayout(inputPanel());
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    const char* labels[] = {"Kod",  "Özel Kod", "Unvan", "Yetkili",  "Gsm",      "Telefon",
                            "Faks", "İl",       "İlçe",  "V. Daire", "TC - V.No"};
    const int lengths[] = {25, 25, 250, 50, 50, 50, 50, 50, 50, 50, 50};
    int row = 0;
    for (int i = 0; i < 11; ++i) {
        auto* edit = new QLineEdit(inputPanel());
        edit->setObjectName(QStringLiteral("Edit") + QString::number(i + 1));
        edit->setMaxLength(lengths[i]);
        edit->installEventFilter(this);
        Edits << edit;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), inputPanel()), row, 0);
        grid->addWidget(edit, row, 1, 1, 2);
        ++row;
    }
    ComboBox1 = new QComboBox(inputPanel());
    ComboBox2 = new QComboBox(inputPanel());
    ComboBox2->setEditable(true);
    ComboBox2->addItem(QString());
    ComboBox2->addItems(CurrencyItems());
    ComboBox3 = new QComboBox(inputPanel());
    ComboBox3->addItems(
        {QString(), QStringLiteral("Aktif Hesaplar"), QStringLiteral("Pasif Hesaplar")});
    CurrencyEdit1 = new velor::widgets::CurrencyEdit(inputPanel());
    CurrencyEdit1->setDisplayFormat(QStringLiteral("##,###"));
    CurrencyEdit1->setMaxEditLength(15);
    CurrencyEdit1->installEventFilter(this);
    ComboBox4 = new QComboBox(inputPanel());
    ComboBox4->addItems({QString(), QStringLiteral("Üstü"), QStringLiteral("Altı")});
    ComboBox5 = new QComboBox(inputPanel());
    ComboBox5->addItems({QString(), QStringLiteral("Sadece Borçlu Hesaplar"),
                         QStringLiteral("Sadece Alacaklı Hesaplar"),
                         QStringLiteral("Borçlu ve Alacaklı Hesaplar")});
    auto add = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), inputPanel()), row, 0);
        grid->addWidget(w, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    add("Kategori", ComboBox1);
    add("P.Birim", ComboBox2);
    add("Hesap", ComboBox3);
    add("Bakiye", CurrencyEdit1, ComboBox4);
    add("Filtre", ComboBox5);

    auto* buttons = new QHBoxLayout;
    Button2 =
        new velor::widgets::Button(QString(), QStringLiteral("Temizle ( Ctrl+T )"), inputPanel());
    Button2->setIcon(velor::widgets::Picture(QStringLiteral("reset")));
    Button1 = new velor::widgets::Button(QStringLiteral("Şimdi Ara"),
                                         QStringLiteral("Şimdi Ara ( Ctrl+A )"), inputPanel());
    Button1->setAccent(true);
    Button3 = new velor::widgets::Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )"),
                                         inputPanel());
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    outer->addStretch(1);
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_CariKartAra::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_CariKartAra::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_CariKartAra::fillCategories() {
    ComboBox1->clear();
    ComboBox1->addItem(QString(), 0);
    const auto& t = DM->T_Kategori;
    for (const auto rec : t.allRecords())
        ComboBox1->addItem(t.text(rec, velor::data::fld::Kategori::KATEGORI),
                           t.integer(rec, velor::data::fld::Kategori::ID));
}

int Tfrm_CariKartAra::exec() {
    fillFromSlots();
    return ShellDialog::exec();
}

void Tfrm_CariKartAra::fillFromSlots() {
    const auto& s = m_frame->SearchCriteria;
    bool empty = true;
    for (int i = acc::SlotKod; i <= acc::SlotTaraf; ++i)
        empty = empty && s[i].isEmpty();
    fillCategories();
    if (empty) {
        Button2Click();
        return;
    }
    for (int i = 0; i < 11; ++i)
        Edits[i]->setText(s[i]);
    const int cat = ComboBox1->findData(s[acc::SlotKategori].toInt());
    ComboBox1->setCurrentIndex(s[acc::SlotKategori].isEmpty() || cat < 0 ? 0 : cat);
    const QString code = s[acc::SlotPBirim];
    int currency = 0;
    if (!code.isEmpty()) {
        currency = -1;
        for (int i = 1; i < ComboBox2->count(); ++i) {
            if (ComboBox2->itemText(i).startsWith(code)) {
                currency = i;
                break;
            }
        }
    }
    if (currency >= 0)
        ComboBox2->setCurrentIndex(currency);
    else
        ComboBox2->setEditText(code);
    auto byIndex = [](QComboBox* box, const QString& slot) {
        const int i = slot.toInt();
        box->setCurrentIndex(i > 0 && i < box->count() ? i : 0);
    };
    byIndex(ComboBox3, s[acc::SlotDurum]);
    byIndex(ComboBox4, s[acc::SlotKarsilastir]);
    byIndex(ComboBox5, s[acc::SlotTaraf]);
    const auto amount = velor::Amount::parse(s[acc::SlotTutar].toStdString());
    CurrencyEdit1->setValue(amount ? *amount : velor::Amount());
    Button3->setFocus();
}

void Tfrm_CariKartAra::Button2Click() {
    for (QLineEdit* e : Edits)
        e->clear();
    CurrencyEdit1->setValue(velor::Amount());
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        box->setCurrentIndex(0);
    ComboBox2->setEditText(QString());
    Edits[2]->setFocus();
}

void Tfrm_CariKartAra::Button1Click() {
    for (QLineEdit* e : Edits)
        e->setText(e->text().trimmed());
    ComboBox2->setEditText(ComboBox2->currentText().trimmed());
    bool empty = CurrencyEdit1->value() <= velor::Amount() && ComboBox1->currentIndex() <= 0 &&
                 ComboBox3->currentIndex() <= 0 && ComboBox5->currentIndex() <= 0 &&
                 ComboBox2->currentText().isEmpty();
    for (QLineEdit* e : Edits)
        empty = empty && e->text().isEmpty();
    auto& s = m_frame->SearchCriteria;
    if (empty) {
        if (m_frame->CK_DButton2->isVisibleTo(m_frame->CK_Panel))
            m_frame->EndCardSearch();
        reject();
        return;
    }
    for (int i = 0; i < 11; ++i)
        s[i] = Edits[i]->text();
    s[acc::SlotKategori] = ComboBox1->currentIndex() > 0
                               ? QString::number(ComboBox1->currentData().toInt())
                               : QString();
    s[acc::SlotPBirim] =
        ComboBox2->currentText().isEmpty() ? QString() : CurrencyCode(ComboBox2->currentText());
    auto index = [](QComboBox* box) {
        return box->currentIndex() > 0 ? QString::number(box->currentIndex()) : QString();
    };
    s[acc::SlotDurum] = index(ComboBox3);
    const velor::Amount amount = CurrencyEdit1->value();
    s[acc::SlotTutar] = amount > velor::Amount()
                            ? velor::widgets::AmountEditText(amount, 4).replace(u',', u'.')
                            : QString();
    s[acc::SlotKarsilastir] = index(ComboBox4);
    s[acc::SlotTaraf] = index(ComboBox5);
    accept();
}

void Tfrm_CariKartAra::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A) {
        Button1Click();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_T) {
        Button2Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    ShellDialog::keyPressEvent(event);
}

bool Tfrm_CariKartAra::eventFilter(QObject* watched, QEvent* event) {
    // An amount of 0 has nothing to compare: the "Üstü"/"Altı" choice goes back to empty.
    if (watched == CurrencyEdit1 && event->type() == QEvent::FocusOut &&
        CurrencyEdit1->value() == velor::Amount())
        ComboBox4->setCurrentIndex(0);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_A || key->key() == Qt::Key_T)) {
            keyPressEvent(key);
            return true;
        }
    }
    return ShellDialog::eventFilter(watched, event);
}
