#pragma once

#include "ui/reminders/ReminderFilter.h"
#include "ui/reminders/ReminderViews.h"
#include "ui/shell/GeneralSettings.h"
#include "ui/shell/ShellScreen.h"

#include <QString>
#include <QWidget>

namespace velor::lists {
class CommandTable;
class ListPanel;
struct CardButtons;
} // namespace velor::lists

namespace velor::widgets {
class Button;
}

// The reminder page: every reminder of the company from T_Hatirlatma, filtered by the quick
// search, the type and period boxes or the detailed search, and every reminder command.
class Tfrm_Hatirlatma final : public QWidget,
                              public velor::shell::ShellScreen,
                              public velor::reminders::ReminderView {
    Q_OBJECT
public:
    Tfrm_Hatirlatma(QWidget* parent, const velor::shell::GeneralSettings& settings,
                    const QString& settingsFolder);
    ~Tfrm_Hatirlatma() override;

    void ApplyFilter();
    void SelectQuickSearchMode(int mode);
    // The entry window for a new reminder of the type (the add menu's choice).
    void OpenNewReminder(const QString& type);
    void Refresh();
    void OpenDetailedSearch();
    void EndDetailedSearch();
    void ChangeReminder();
    void DeleteReminder();
    void CollectOrPay();
    void OpenAccountMovements();
    void PrintList();
    void ShowAddMenu(QChar mode);
    void Sort(const QString& field);
    bool reminderIsCurrent() const;

    // ShellScreen
    bool HandleScreenCommand(velor::shell::ScreenCommand command) override;
    void ScreenShown(bool focus) override;
    // ReminderView: the count label after local changes.
    void RemindersChanged() override;

    velor::lists::ListPanel* panel() const { return m_panel; }
    velor::lists::CommandTable* commands() const { return m_commands; }
    const velor::shell::GeneralSettings& settings() const { return m_settings; }

    // The detailed search's eight texts.
    velor::reminders::ReminderSlots SearchCriteria;
    int QuickSearchMode = 0;

    velor::widgets::Button* HT_Button4 = nullptr; // Ekle
    velor::widgets::Button* HT_Button5 = nullptr; // Değiştir
    velor::widgets::Button* HT_Button6 = nullptr; // Sil
    velor::widgets::Button* HT_Button7 = nullptr; // Listeyi Topla
    velor::widgets::Button* HT_Button8 = nullptr; // Tahsilat / Ödeme

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void declareCommands();
    void showCounts();
    void applySettings(const velor::shell::GeneralSettings& settings);

    velor::shell::GeneralSettings m_settings;
    QString m_settingsFolder;
    velor::lists::CommandTable* m_commands = nullptr; // child
    velor::lists::ListPanel* m_panel = nullptr;       // child
    QWidget* m_search = nullptr;                      // child, the detailed search window
};

// Makes the reminder page the main window's fourth screen, connects the notification button
// and the account page's reminder commands.
void RegisterReminderScreens(class Tfrm_Main* main);
