#pragma once

#include "ui/accounts/WizardPages.h"

#include <QTimer>

// Small parts the company windows' pages share.

namespace velor::company {

using velor::wizard::Heading;
using velor::wizard::IsCtrl;
using velor::wizard::WrappedText;

// Opens a company in the main window a moment after the modal window that chose it has
// closed, never inside its modal loop.
class CompanySwitchTimer final : public QTimer {
public:
    CompanySwitchTimer();
    void openLater(int companyId);
    int companyId() const { return m_companyId; }

private:
    int m_companyId = 0;
};

} // namespace velor::company
