#pragma once

#include "printing/Receipt.h"

#include "platform/widgets/ShellDialog.h"

class QFormLayout;
class QLineEdit;

namespace velor::widgets {
class Button;
class ImageButton;
} // namespace velor::widgets

// The read-only detail of the report's current movement: its texts, amount and, for a cash or
// bank movement, the cash box or bank account; prints as a receipt and opens its notes.
class Tfrm_RaporDetay final : public velor::widgets::ShellDialog,
                              public velor::printing::ReceiptSource {
    Q_OBJECT
public:
    explicit Tfrm_RaporDetay(QWidget* parent);

    // Fills the boxes from T_RaporCari's current row and shows the window modally.
    void Open();
    velor::printing::ReceiptInput receiptInput() const override;

    QLineEdit* EditTarih = nullptr;
    QLineEdit* EditSaat = nullptr;
    QLineEdit* EditKod = nullptr;
    QLineEdit* EditOKod = nullptr;
    QLineEdit* EditUnvan = nullptr;
    QLineEdit* EditAciklama = nullptr;
    QLineEdit* EditMiktar = nullptr;
    QLineEdit* EditBFiyat = nullptr;
    QLineEdit* EditKasa = nullptr;
    QLineEdit* EditBanka = nullptr;
    QLineEdit* EditTutar = nullptr;                 // İşlem Tutarı
    velor::widgets::Button* Button1 = nullptr;      // Kapat
    velor::widgets::Button* Button2 = nullptr;      // Yazdır
    velor::widgets::ImageButton* Button3 = nullptr; // Notlar

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* addBox(const QString& caption);
    void showBox(QLineEdit* box, bool shown);
    void print();

    QFormLayout* m_form = nullptr; // of the input panel
    velor::printing::ReceiptInput m_input;
};
