/*
 * Keeps a printout's bank and note controls in step with what gets printed. start resets the state
 * for a print kind, filling the bank box and restoring the last choices with signals muted through
 * m_quiet. Later user toggles run applyBank or applyNote and then the changed callback, while
 * apply reads both at once. The note is fetched from the data module at most once per start.
 */
#include "printing/BankAndNote.h"

#include "printing/ReportFeed.h"

#include "data/DataModule.h"
#include "platform/widgets/Msg.h"

#include <QCheckBox>
#include <QComboBox>

namespace velor::printing {

BankAndNote::BankAndNote(QCheckBox* bankCheck, QComboBox* bankBox, QCheckBox* noteCheck,
                         QWidget* refocus, std::function<void()> changed)
    : QObject(bankCheck)
    , m_bankCheck(bankCheck)
    , m_bankBox(bankBox)
    , m_noteCheck(noteCheck)
    , m_refocus(refocus)
    , m_changed(std::move(changed)) {
    // Wraps a reader so box changes made by this class while m_quiet is set neither re-read nor
    // notify.
    auto userChanged = [this](void (BankAndNote::*read)()) {
        return [this, read] {
            if (m_quiet)
                return;
            (this->*read)();
            m_changed();
        };
    };
    connect(m_bankCheck, &QCheckBox::toggled, this, userChanged(&BankAndNote::applyBank));
    connect(m_bankBox, &QComboBox::currentIndexChanged, this, userChanged(&BankAndNote::applyBank));
    connect(m_noteCheck, &QCheckBox::toggled, this, userChanged(&BankAndNote::applyNote));
}

void BankAndNote::start(const QString& printKind, bool bankOn, int bankId,
                        const ReceiptInput* receipt) {
    m_kind = printKind;
    m_receipt = receipt;
    m_bankOn = bankOn;
    m_bankId = bankId;
    m_bank = {};
    m_note.clear();
    m_noteCache.reset();
    m_quiet = true;
    m_bankCheck->hide();
    m_noteCheck->hide();
    m_bankBox->hide();
    m_bankCheck->setChecked(false);
    m_noteCheck->setChecked(false);
    if (OffersBankAndNote(printKind)) {
        m_bankBox->clear();
        int selected = 0;
        for (const BankItem& item : BankItems(*DM)) {
            // Remembers the list position of the last bank id; if that id is gone, the first entry
            // is selected.
            if (item.id == m_bankId)
                selected = m_bankBox->count();
            m_bankBox->addItem(item.text, item.id);
        }
        if (m_bankBox->count())
            m_bankBox->setCurrentIndex(selected);
        // Ticked only when a bank is listed, so an empty account list leaves the box unticked.
        m_bankCheck->setChecked(m_bankOn && m_bankBox->count() > 0);
        m_bankCheck->show();
        m_noteCheck->show();
    }
    m_quiet = false;
}

void BankAndNote::apply() {
    if (!OffersBankAndNote(m_kind))
        return;
    applyBank();
    applyNote();
}

void BankAndNote::applyBank() {
    m_bankOn = false;
    m_bank = {};
    if (!m_bankCheck->isHidden() && m_bankCheck->isChecked()) {
        if (DM->X_BankaKart.totalCount() == 0 || m_bankBox->count() == 0) {
            ShowMsg(QStringLiteral("Banka Kartı Bulunamadı. Lütfen önce Banka Kartı ekleyiniz."),
                    QStringLiteral("Banka Kartı Bulunamadı !"), m_bankCheck->window(), 1);
            // Unticking quietly keeps the toggled signal from re-entering applyBank and calling
            // changed.
            m_quiet = true;
            m_bankCheck->setChecked(false);
            m_quiet = false;
            m_refocus->setFocus();
        } else {
            m_bankOn = true;
            m_bankId = m_bankBox->currentData().toInt();
            // m_bank stays empty if the id is not found in the list.
            for (const BankItem& item : BankItems(*DM)) {
                if (item.id == m_bankId)
                    m_bank = item;
            }
        }
    }
    m_bankBox->setVisible(m_bankOn);
}

void BankAndNote::applyNote() {
    if (!m_noteCheck->isHidden() && m_noteCheck->isChecked()) {
        // Cached until the next start, so ticking the note again does not ask the service again.
        if (!m_noteCache)
            m_noteCache = FetchNote(*DM, m_kind, m_receipt);
        m_note = *m_noteCache;
    } else {
        m_note.clear();
    }
}

} // namespace velor::printing
