#pragma once

#include "ui/accounts/EntryWindowBase.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace velor::widgets {
class Button;
class ButtonEdit;
class CurrencyEdit;
class FlatButton;
} // namespace velor::widgets

// The current-account card editor: new ("E") or change ("D") of a T_CariKart row.
class Tfrm_CariKart final : public velor::accounts::EntryWindowBase {
    Q_OBJECT
public:
    explicit Tfrm_CariKart(QWidget* parent);

    // prefill 1-7 copies searchText into the field of that quick search; 0 and -1 nothing.
    void OpenNewCard(int prefill = -1, const QString& searchText = {});
    // The current record of T_CariKart.
    void OpenCardForEdit();

    // Steps of the window, public for the account page and tests.
    void Onayla();
    void ToggleOtherFields();
    void NotesClick();
    bool extended() const { return m_extended; }
    int savedId() const { return m_savedId; }
    int noteId() const { return m_noteId; }

    velor::widgets::ButtonEdit* Edit1 = nullptr; // Kod
    velor::widgets::ButtonEdit* Edit2 = nullptr; // Özel Kod
    QLineEdit* Edit3 = nullptr;                  // Unvan
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr; // V.Daire
    QLineEdit* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr; // E-Posta
    QLineEdit* Edit14 = nullptr;
    QComboBox* ComboBox1 = nullptr;                        // Kategori
    QComboBox* ComboBox2 = nullptr;                        // P.Birim
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr; // Risk Limiti
    velor::widgets::CurrencyEdit* CurrencyEdit2 = nullptr; // Bakiye
    QCheckBox* CheckBox1 = nullptr;
    velor::widgets::FlatButton* LinkLabelDiger = nullptr;
    velor::widgets::Button* Button1 = nullptr; // Onayla
    velor::widgets::Button* Button2 = nullptr; // Notlar
    velor::widgets::Button* Button3 = nullptr; // Kapat

protected:
    bool windowKey(QKeyEvent* event) override;

private:
    QLineEdit* addRow(QGridLayout* grid, int row, const QString& label, QLineEdit* edit,
                      int maxLength);
    void fillCategories(int categoryId);
    void setCurrencyText(const QString& code);
    QString currencyCode() const;
    void applyCurrency(const QString& code);
    void setExtended(bool extended);
    bool changed() const;
    bool taken(int field, const QString& value) const;
    bool save();
    void updateTables(int id);

    QList<QWidget*> m_otherRow; // the four other fields and their labels
    QString m_storedCode;
    int m_cardId = 0;
    int m_savedId = 0;
    int m_noteId = 0;
    bool m_extended = false;
};

extern QPointer<Tfrm_CariKart> frm_CariKart;
// Opens the card editor (created on first use) in mode "E" or "D".
// `page`: the page the editor refreshes after a save (null: none).
void OpenCariKart(QWidget* page, const QString& mode, int prefill = -1,
                  const QString& searchText = {});
