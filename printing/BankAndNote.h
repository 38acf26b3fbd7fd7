#pragma once

#include "printing/PrintData.h"
#include "printing/Receipt.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class TDM;

namespace velor::printing {

// "Banka Ekle" with its bank account box and "Not Ekle": what statements and receipts may
// add to their printout. Runs `changed` when the user's choice changes what is printed;
// `refocus` takes the focus when "Banka Ekle" is refused for want of a bank account.
class BankAndNote final : public QObject {
public:
    BankAndNote(QCheckBox* bankCheck, QComboBox* bankBox, QCheckBox* noteCheck, QWidget* refocus,
                std::function<void()> changed);

    // Sets the controls up for a new printout: hidden unless the kind offers them, the bank
    // account chosen last ticked when `bankOn` and it is still there.
    void start(const QString& printKind, bool bankOn, int bankId, const ReceiptInput* receipt);
    // Reads the ticked choices (asking the service for the note once a printout).
    void apply();

    bool bankOn() const { return m_bankOn; }
    int bankId() const { return m_bankId; }
    const BankItem& bank() const { return m_bank; }
    const QString& note() const { return m_note; }

private:
    void applyBank();
    void applyNote();

    QCheckBox* m_bankCheck;
    QComboBox* m_bankBox;
    QCheckBox* m_noteCheck;
    QWidget* m_refocus;
    std::function<void()> m_changed;
    bool m_quiet = false; // boxes set here, not by the user
    QString m_kind;
    const ReceiptInput* m_receipt = nullptr;
    bool m_bankOn = false;
    int m_bankId = 0;
    BankItem m_bank;
    QString m_note;
    std::optional<QString> m_noteCache;
};

} // namespace velor::printing
