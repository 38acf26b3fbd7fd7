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
    // ShellScreen: the main window's keys, as the commands of the list on screen.
    bool HandleScreenCommand(velor::shell::ScreenCommand command) override;

    // "Geri": the card list again, the focus back in its search edit (text selected) when the
    // movements were opened from there, else on its grid.
    void LeaveMovements();
    // The totals strip under the movements, or the thin divider in its place ("AltToplam" 1).
    void ApplyTotalsSetting();

    // Set when the movements were opened while the card search edit had the focus.
    bool ReturnToQuickSearch = false;

protected:
    // Takes the two panels the page has made from its descriptions and lays them out.
    void setPanels(ListPanel* cards, ListPanel* movements);
    // Shows the movements view (true) or the card list (false).
    void showMovements(bool show);
    // The totals strip and the divider that replaces it, for ApplyTotalsSetting.
    void setTotals(QWidget* strip, QWidget* divider);
    // The id prefixes of the two lists' commands ("PCK" and "PCH" give "PCKYenile", …).
    void setCommandPrefixes(const QString& cards, const QString& movements);
    // The command of F9-F12 (key 0-3) in the movements.
    virtual QString newMovementCommand(int key) const = 0;
    // Whether the movement list's cursor is on a real movement.
    virtual bool movementSelected() const = 0;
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
    QWidget* m_totals = nullptr;                // child
    QWidget* m_totalsDivider = nullptr;         // child
    QString m_cardPrefix;
    QString m_movementPrefix;
};

} // namespace velor::lists
