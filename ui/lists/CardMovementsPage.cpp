/*
 * Runs the shared frame of a card list and one card's movements. The constructor makes the two
 * command tables and re-applies settings whenever the notifier confirms new ones; setPanels lays
 * out both panels, restores their saved grid layouts and starts on the card list; showMovements
 * swaps which one shows. HandleScreenCommand sends the main window's keys to the visible list by
 * building a command id from that list's prefix and running it in that list's table. showMovements
 * and a focusing ScreenShown use the panels unchecked, so setPanels has to come first.
 */
#include "ui/lists/CardMovementsPage.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/DBGrid.h"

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
    // Only the second argument, the settings now in force, is passed on; the previous settings are
    // ignored.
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
    // With an empty folder no saved layout is read and the grids stay as built.
    if (!m_settingsFolder.isEmpty()) {
        RestoreGridLayout(cards->Grid, m_settingsFolder);
        RestoreGridLayout(movements->Grid, m_settingsFolder);
    }
    // The page starts on the card list; the movements panel stays hidden until
    // showMovements(true).
    movements->hide();
    cards->show();
}

bool CardMovementsPage::movementsShown() const {
    // isVisibleTo(this) looks at the panel relative to the page, so the answer holds while the
    // page itself is hidden; before setPanels it is false.
    return m_movements && m_movements->isVisibleTo(this);
}

void CardMovementsPage::showMovements(bool show) {
    m_cards->setVisible(!show);
    m_movements->setVisible(show);
    // The hook runs after both panels switched, so movementsShown() already gives the new state
    // inside it.
    movementsShownChanged(show);
}

void CardMovementsPage::setTotals(QWidget* strip, QWidget* divider) {
    m_totals = strip;
    m_totalsDivider = divider;
}

void CardMovementsPage::ApplyTotalsSetting() {
    if (!m_totals)
        return;
    // AltToplam 0 shows the strip and hides the divider; any other value does the reverse.
    m_totals->setVisible(m_settings.AltToplam == 0);
    m_totalsDivider->setVisible(m_settings.AltToplam != 0);
}

void CardMovementsPage::setCommandPrefixes(const QString& cards, const QString& movements) {
    m_cardPrefix = cards;
    m_movementPrefix = movements;
}

bool CardMovementsPage::HandleScreenCommand(velor::shell::ScreenCommand command) {
    using velor::shell::ScreenCommand;
    // The visible view picks both table and prefix: with prefixes "PCK"/"PCH" and the movements
    // showing, Refresh runs "PCHYenile" in the movement table.
    const bool movements = movementsShown();
    CommandTable* commands = movements ? m_movementCommands : m_cardCommands;
    const QString p = movements ? m_movementPrefix : m_cardPrefix;
    // A command the list has takes its key, built or not (a disabled item swallows its key).
    auto run = [commands](const QString& id) {
        commands->run(id);
        return commands->find(id) != nullptr;
    };
    switch (command) {
    case ScreenCommand::QuickSearch:
        return run(p + QStringLiteral("HizliAra"));
    case ScreenCommand::Refresh:
        return run(p + QStringLiteral("Yenile"));
    case ScreenCommand::NewMovementF9:
    case ScreenCommand::NewMovementF10:
    case ScreenCommand::NewMovementF11:
    case ScreenCommand::NewMovementF12:
        // F9-F12 act only while the movements grid panel is visible; ListPanel::setLoading hides
        // it while loading.
        if (!movements || !m_movements->GridPanel->isVisible())
            return false;
        // F9 gives key 0, and the other keys give their distance from NewMovementF9 in the enum.
        return run(newMovementCommand(int(command) - int(ScreenCommand::NewMovementF9)));
    case ScreenCommand::PrintList:
        return run(p + QStringLiteral("ListeyiYazdir"));
    case ScreenCommand::Reminders:
        return run(p + QStringLiteral("Hatirlatmalar"));
    case ScreenCommand::Notes:
        // In the movement grid the movement's own notes; elsewhere the card's.
        if (movements && m_movements->Grid->hasFocus() && movementSelected())
            return run(p + QStringLiteral("Notlar"));
        // The movements view falls back to the unprefixed "CardNotes" id in the movement table.
        return run(movements ? QStringLiteral("CardNotes") : p + QStringLiteral("Notlar"));
    case ScreenCommand::Back:
        if (!movements)
            return false;
        // On the card list Back returns false, so the caller can handle the key.
        LeaveMovements();
        return true;
    }
    return false;
}

void CardMovementsPage::LeaveMovements() {
    if (!movementsShown())
        return;
    showMovements(false);
    // The edit gets the focus only while visible; setDetailed hides it during a detailed search.
    if (ReturnToQuickSearch && m_cards->Edit->isVisible()) {
        m_cards->Edit->setFocus();
        m_cards->Edit->selectAll();
    } else {
        m_cards->Grid->setFocus();
    }
}

void CardMovementsPage::ScreenShown(bool focus) {
    // Each time the screen shows again it starts on the card list; the focus moves only when
    // asked.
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
    // The hook runs only after both grids were fitted.
    frameResized();
}

} // namespace velor::lists
