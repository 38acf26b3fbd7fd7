#pragma once

#include "ui/accounts/CollectionPayment.h"
#include "ui/accounts/EntryWindowBase.h"

#include "core/Amount.h"
#include "printing/Receipt.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

namespace velor::widgets {
class Button;
class ButtonEdit;
class CurrencyEdit;
class DateTimeEdit;
} // namespace velor::widgets

// Collections (T, U, V) and payments (O, P, R) of an account, booked on a cash box (T, O) or a
// bank account (U, V, P, R) of its currency: a new one starts on the chooser of its kind set,
// a change or a copy of a movement on the entry panel.
class Tfrm_CariDetay2 final : public velor::accounts::EntryWindowBase,
                              public velor::printing::ReceiptSource {
    Q_OBJECT
public:
    enum class Panel { Chooser, Entry };

    explicit Tfrm_CariDetay2(QWidget* parent);

    // The dialog's result: Accepted when a movement was saved.
    int OpenNewMovement(const QString& kindSet, CollectionSource source);
    // The current T_Cari row.
    int OpenMovementForEdit(CollectionSource source = CollectionSource::Cari);
    int OpenMovementCopy(CollectionSource source = CollectionSource::Cari);

    // "TUV" or "OPR" until a kind is chosen, then its letter.
    const QString& kind() const { return m_kind; }
    CollectionSource source() const { return m_source; }
    bool isCopy() const { return m_copy; }
    Panel panel() const { return m_panel; }
    int movementId() const { return m_did; }
    // The account, its currency and the reminder settled (0: none) of this opening.
    int account() const { return m_account; }
    const QString& currency() const { return m_currency; }
    int reminderId() const { return m_hid; }
    // The chooser button pushed down (0…2).
    int pushedButton() const;
    // The ID the list's selected entry carries (0: the empty entry).
    int selectedCard() const;
    // The Setting.ini section of the remembered choice for this kind.
    QString rememberSection() const;

    // The steps of the window.
    void Ileri();      // Button1, Ctrl+L and Enter on the chooser
    void Onayla();     // Button3, Ctrl+O
    void Geri();       // Button6, Ctrl+G: back to the chooser, or close
    void PrintClick(); // Button4, Ctrl+Y: the receipt of the movement as it stands
    void NotesClick(); // Button5, Ctrl+N
    velor::printing::ReceiptInput receiptInput() const override;

    // Chooser.
    velor::widgets::Button* SButton1 = nullptr;
    velor::widgets::Button* SButton2 = nullptr;
    velor::widgets::Button* SButton3 = nullptr;
    velor::widgets::Button* Button1 = nullptr; // İleri
    velor::widgets::Button* Button2 = nullptr; // Kapat
    // Entry panel.
    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr;
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr;
    velor::widgets::ButtonEdit* Edit1 = nullptr; // İşlem No
    velor::widgets::ButtonEdit* Edit2 = nullptr; // Özel Kod
    QComboBox* ComboBox1 = nullptr;              // the cash box or bank account
    QLabel* LabelKasaBanka = nullptr;
    QLabel* LabelBilgi = nullptr;
    QCheckBox* CheckBox1 = nullptr;                        // Seçimi Hatırla
    velor::widgets::ButtonEdit* Edit3 = nullptr;           // Açıklama
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr; // İşlem Tutarı
    velor::widgets::Button* Button3 = nullptr;             // Onayla
    velor::widgets::Button* Button4 = nullptr;             // Yazdır
    velor::widgets::Button* Button5 = nullptr;             // Notlar
    velor::widgets::Button* Button6 = nullptr;             // Geri / Kapat

protected:
    bool windowKey(QKeyEvent* event) override;
    bool enterMovesOn(QWidget* focus) const override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildChooser();
    QWidget* buildEntryPanel();
    void showPanel(Panel panel);
    void showChooser();
    void pushButton(int index);
    bool takeSource(CollectionSource source);
    bool openRow(bool copy);
    bool cashKind() const;
    bool collectionKind() const;
    QString kindName() const;
    QString quickCode() const;
    QString quickDescription() const;
    void setBackButton(bool back);
    // The cash box or bank list of the window's currency; then the card `id` selected.
    void fillList();
    void selectCard(int id);
    void applyRemembered();
    void rememberClicked(bool checked);
    void listPicked();
    int rememberedCard() const;
    bool checkEntry(const DateTimeTexts& texts);
    bool unchanged() const;
    void save();
    void settleReminder();

    QWidget* m_chooser = nullptr;
    QWidget* m_entry = nullptr;
    QButtonGroup* m_choices = nullptr;
    Panel m_panel = Panel::Chooser;
    QString m_kind = QStringLiteral("TUV");
    CollectionSource m_source = CollectionSource::Cari;
    bool m_copy = false;
    bool m_filling = false;
    int m_did = 0;
    int m_noteId = 0;
    int m_account = 0;
    QString m_currency;
    int m_hid = 0;
    QString m_reminderText;
    velor::Amount m_reminderAmount;
};

extern QPointer<Tfrm_CariDetay2> frm_CariDetay2;
