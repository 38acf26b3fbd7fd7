#pragma once

#include "platform/widgets/ShellDialog.h"

class QBoxLayout;
class QGridLayout;
class QKeyEvent;

namespace velor::widgets {
class Button;
}

namespace velor::lists {

// The frame of the detailed-search windows: "Temizle" (Ctrl+T), "Şimdi Ara" (Ctrl+A) and
// "Kapat" (Esc). The keys work whichever control has the focus: an edit's own Ctrl+A ("select
// all") and a list's give way to the search. Enter, on release, moves on to the next input.
class SearchDialog : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    SearchDialog(QWidget* owner, const QString& caption);

    velor::widgets::Button* Button1 = nullptr; // Şimdi Ara
    velor::widgets::Button* Button2 = nullptr; // Temizle
    velor::widgets::Button* Button3 = nullptr; // Kapat

    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;

protected:
    // A row of the form: its label, the field and an optional second field beside it (the
    // field then takes one column instead of two).
    void addRow(const QString& label, QWidget* field, QWidget* extra = nullptr);
    // A field without a label (a check box under the field above).
    void addRow(QWidget* field);
    // The button row at the foot of the window, after a stretch; call once, after the rows.
    void addButtons();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowKey(QKeyEvent* event);

    QBoxLayout* m_outer = nullptr;
    QGridLayout* m_form = nullptr;
    int m_row = 0;
};

} // namespace velor::lists
