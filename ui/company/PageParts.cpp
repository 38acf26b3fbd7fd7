/*
 * openLater stores the id and restarts this single-shot timer, so a repeat call replaces the id;
 * on timeout only ids above zero are opened.
 */
#include "ui/company/PageParts.h"

#include "ui/shell/Main.h"

namespace velor::company {

CompanySwitchTimer::CompanySwitchTimer() {
    setSingleShot(true);
    setInterval(2);
    connect(this, &QTimer::timeout, this, [this] {
        stop();
        if (frm_Main && m_companyId > 0)
            frm_Main->OpenCompany(m_companyId);
    });
}

void CompanySwitchTimer::openLater(int companyId) {
    m_companyId = companyId;
    start();
}

} // namespace velor::company
