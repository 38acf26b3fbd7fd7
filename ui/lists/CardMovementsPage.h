#pragma once

#include "ui/lists/ListPage.h"
#include "ui/shell/GeneralSettings.h"
#include "ui/shell/ShellScreen.h"

#include <QString>
#include <QWidget>

namespace velor::lists {

class CommandTable;
class ListPanel;

// The frame of a card list and the movements of one of its cards: the account, cash-box and
// bank pages. It holds the two list panels (one shows at a time) and their command tables,
// restores the grids' saved column layouts, keeps their stretched columns to the frame's width,
// goes back to the card list when the main window shows it again, and hands confirmed general
// settings to the page.
class CardMovementsPage : public QWidget, public velor::shell::ShellScreen, public MovementPage {
    Q_OBJECT
public:
    CardMovementsPage(QWidget* parent, const velor::shell::GeneralSettings& settings,
                      const QString& settingsFolder);

    bool movementsShown() const;
    bool MovementsShown() const override { return movementsShown(); }
    const velor::shell::GeneralSettings& settings() const { return m_settings; }

    CommandTable* cardCommands() const { return m_cardCommands; }
    CommandTable* movementCommands() const { return m_movementCommands; }
    ListPanel* cardPanel() const { return m_cards; }
    ListPanel* movementPanel() const { return m_movements; }

    // The general settings changed ("Genel Ayarlar" confirmed); the page applies what it uses.
    virtual void ApplySettings(const velor::shell::GeneralSettings& settings) = 0;

    // ShellScreen: the card list shows again.
    void ScreenShown(bool focus) override;

protected:
    // Takes the two panels the page has made from its descriptions and lays them out.
    void setPanels(ListPanel* cards, ListPanel* movements);
    // Shows the movements view (true) or the card list (false).
    void showMovements(bool show);
    // After the panels swapped; the page keeps its own flags in step.
    virtual void movementsShownChanged(bool shown) { Q_UNUSED(shown); }
    // After the grids were fitted to a new width.
    virtual void frameResized() {}

    void resizeEvent(QResizeEvent* event) override;

    velor::shell::GeneralSettings m_settings;
    QString m_settingsFolder;
    CommandTable* m_cardCommands = nullptr;     // child
    CommandTable* m_movementCommands = nullptr; // child
    ListPanel* m_cards = nullptr;               // child
    ListPanel* m_movements = nullptr;           // child
};

} // namespace velor::lists
