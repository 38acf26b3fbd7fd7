/*
 * Detailed movement search for the account page. On each opening it copies the page's stored
 * search slots into the dialog's fields. On confirm it writes the entered criteria back into those
 * same slots and accepts. An empty search instead ends any running detailed search and rejects.
 * The dialog reads and writes the page's SearchCriteria directly through m_frame.
 */
#include "ui/accounts/CariAra.h"

#include "ui/accounts/Cari.h"
#include "ui/accounts/CariFilter.h"
#include "ui/accounts/FormData.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"

namespace acc = velor::accounts;

Tfrm_CariAra::Tfrm_CariAra(Tfrm_Cari* frame)
    : MovementSearchDialog(frame,
                           {"Borç", "Nakit Tahsilat", "K.Kartı ile Tahsilat", "Gelen Hvl / Eft",
                            "Alacak", "Nakit Ödeme", "K.Kartı ile Ödeme", "Gönderilen Hvl / Eft",
                            "Açılış Borç", "Açılış Alacak", "Tüm Tahsilatlar", "Tüm Ödemeler"})
    , m_frame(frame) {
    setObjectName(QStringLiteral("frm_CariAra"));
    AttachMovementSearchQuickTexts(this, Edit2, Edit3);
}

int Tfrm_CariAra::exec() {
    // The fields are refilled before the base exec, so each opening shows what was last stored,
    // not what was typed and then dismissed.
    fillFromSlots();
    return MovementSearchDialog::exec();
}

void Tfrm_CariAra::fillFromSlots() {
    const auto& s = m_frame->SearchCriteria;
    showCriteria({s[acc::SlotDonem], s[acc::SlotIlkTarih], s[acc::SlotSonTarih], s[acc::SlotDevir],
                  s[acc::SlotTur], s[acc::SlotIslemNo], s[acc::SlotHareketOKod],
                  s[acc::SlotAciklama]});
    // Focus goes to Button3 when a date is already filled, otherwise to Edit3.
    if (!DateTimeEdit1->isBlank())
        Button3->setFocus();
    else
        Edit3->setFocus();
}

void Tfrm_CariAra::Button2Click() {
    clearCriteria();
    Edit3->setFocus();
}

void Tfrm_CariAra::Button1Click() {
    const velor::lists::MovementCriteria c = criteria();
    // With no criterion entered, the running search is ended only while CH_DButton2 shows on the
    // movements panel.
    if (!anyCriterion()) {
        if (m_frame->CH_DButton2->isVisibleTo(m_frame->CH_Panel))
            m_frame->EndMovementSearch();
        reject();
        return;
    }
    // Failed date checks keep the dialog open and leave the stored slots untouched.
    if (!checkDates(false, 0))
        return;
    auto& s = m_frame->SearchCriteria;
    s[acc::SlotDonem] = c.period;
    s[acc::SlotIlkTarih] = c.firstDate;
    s[acc::SlotSonTarih] = c.lastDate;
    s[acc::SlotDevir] = c.carryOver;
    s[acc::SlotTur] = c.kind;
    s[acc::SlotIslemNo] = c.code;
    s[acc::SlotHareketOKod] = c.specialCode;
    s[acc::SlotAciklama] = c.description;
    accept();
}
