#pragma once

#include "platform/widgets/ShellDialog.h"

#include <QString>

class QHBoxLayout;
class QLabel;

namespace velor::widgets {
class DBGrid;
struct GridColumn;
} // namespace velor::widgets

namespace velor::reminders {

// The frame of the two windows that list X_Hatirlatma (the pending reminders and an account's
// reminders): the grid painted as every reminder grid, the count label ("n Kayıt") with the
// window's buttons after it, the stretched column following the width, Esc closing and Ctrl+Del
// swallowed in the grid.
class ReminderWindow : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    ReminderWindow(QWidget* owner, const QString& caption);

    velor::widgets::DBGrid* HT_DBGrid = nullptr;
    QLabel* HT_LabelKayit = nullptr;

    // The stretched column, fitted to the window's width − 47.
    void setStretchedField(const QString& field);
    // "##,##0" rows of X_Hatirlatma + " Kayıt".
    void showCount();

protected:
    QHBoxLayout* buttonRow() const { return m_buttons; }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* m_buttons = nullptr;
    QString m_stretched;
};

// A grid column of these windows: field, title, width, centred or not.
velor::widgets::GridColumn WindowColumn(const char* field, const char* title, int width,
                                        bool centred = false);

} // namespace velor::reminders
