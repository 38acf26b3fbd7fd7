#include "ui/lists/CardMovementsPage.h"

#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/shell/Ayarlar.h"
#include "ui/shell/Layouts.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"

#include <QVBoxLayout>

namespace velor::lists {

CardMovementsPage::CardMovementsPage(QWidget* parent, const velor::shell::GeneralSettings& settings,
                                     const QString& settingsFolder)
    : QWidget(parent)
    , m_settings(settings)
    , m_settingsFolder(settingsFolder) {
    m_cardCommands = new CommandTable(this);
    m_movementCommands = new CommandTable(this);
    connect(velor::shell::GeneralSettingsNotifier::instance(),
            &velor::shell::GeneralSettingsNotifier::settingsApplied, this,
            [this](const velor::shell::GeneralSettings&,
                   const velor::shell::GeneralSettings& current) { ApplySettings(current); });
}

void CardMovementsPage::setPanels(ListPanel* cards, ListPanel* movements) {
    m_cards = cards;
    m_movements = movements;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cards);
    layout->addWidget(movements);
    if (!m_settingsFolder.isEmpty()) {
        RestoreGridLayout(cards->Grid, m_settingsFolder);
        RestoreGridLayout(movements->Grid, m_settingsFolder);
    }
    movements->hide();
    cards->show();
}

bool CardMovementsPage::movementsShown() const {
    return m_movements && m_movements->isVisibleTo(this);
}

void CardMovementsPage::showMovements(bool show) {
    m_cards->setVisible(!show);
    m_movements->setVisible(show);
    movementsShownChanged(show);
}

void CardMovementsPage::ScreenShown(bool focus) {
    if (movementsShown())
        showMovements(false);
    if (focus)
        m_cards->Grid->setFocus();
}

void CardMovementsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both grids, the hidden one too, so that it opens fitted.
    for (ListPanel* panel : {m_cards, m_movements}) {
        if (panel)
            FitGridColumn(panel->Grid, panel->description().stretchedField, width() - 17 - 32);
    }
    frameResized();
}

} // namespace velor::lists
