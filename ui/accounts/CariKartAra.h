#pragma once

#include "ui/shell/Dialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class Tfrm_Cari;

namespace velor::widgets {
class Button;
class CurrencyEdit;
class DateTimeEdit;
} // namespace velor::widgets

// The currency list of the card editors: code, " - " and name.
const QStringList& CurrencyItems();
// The code of a currency text: its first three characters, trimmed, in Turkish upper case.
QString CurrencyCode(const QString& text);

// "Detaylı Cari Kart Ara": reads and writes slots 0-16 of the account page's search criteria.
// Accepted when criteria were stored.
class Tfrm_CariKartAra final : public velor::shell::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_CariKartAra(Tfrm_Cari* frame);

    int exec() override;

    QList<QLineEdit*> Edits; // Edit1-Edit11
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    velor::widgets::Button* Button1 = nullptr;
    velor::widgets::Button* Button2 = nullptr;
    velor::widgets::Button* Button3 = nullptr;

    void Button1Click();
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCategories();
    void fillFromSlots();

    Tfrm_Cari* m_frame;
};
