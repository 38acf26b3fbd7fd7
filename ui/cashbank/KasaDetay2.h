#pragma once

#include "ui/cashbank/KasaDetay.h"

class QRadioButton;

namespace velor::cashbank {

// Collections and payments of the open card against a current account, chosen with the
// account picker. A pair of kinds ("UV", "PR") first asks which of the two it is.
class AccountEntry : public MovementEntry {
    Q_OBJECT
public:
    // The choice page of a pair: "İleri" goes on with the chosen kind, "Geri" comes back.
    void Ileri();
    void Geri();
    bool choosing() const;
    const QString& pair() const { return m_pair; }

    QRadioButton* Choice1 = nullptr;
    QRadioButton* Choice2 = nullptr;
    velor::widgets::Button* NextButton = nullptr;  // İleri
    velor::widgets::Button* CloseButton = nullptr; // Kapat on the choice page

protected:
    AccountEntry(const Side& side, QWidget* parent);

    void fillThirdField(velor::table::RecordId movement) override;
    int accountId() const override;
    bool checkThirdField() override;
    QWidget* firstInput() const override;
    void startNew(const QString& kind) override;
    bool windowKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildChoicePage();
    void showChoice();
    void setBackButton(bool back);
    void openPicker(int key);
    QString currency() const;

    QWidget* m_choice = nullptr;
    QString m_pair;
};

} // namespace velor::cashbank

class Tfrm_KasaDetay2 final : public velor::cashbank::AccountEntry {
    Q_OBJECT
public:
    explicit Tfrm_KasaDetay2(QWidget* parent);
};

class Tfrm_BankaDetay2 final : public velor::cashbank::AccountEntry {
    Q_OBJECT
public:
    explicit Tfrm_BankaDetay2(QWidget* parent);
};
