#pragma once

#include "printing/VLRPrintCol.h"

#include "platform/widgets/ShellDialog.h"

class QComboBox;
class QLineEdit;

namespace velor::widgets {
class Button;
class CheckList;
class ImageButton;
} // namespace velor::widgets

// "Ayrıntılar" of the print window: whether an A4 printout follows the grid's columns or a
// customised list, and that list (printed or not, order, titles, widths). Works on a copy;
// "Onayla" hands the list back only when something changed.
class Tfrm_PrintSet final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    enum Mode { FollowGrid = 0, Customise = 1 };

    explicit Tfrm_PrintSet(QWidget* owner = nullptr);

    // The list and mode to edit; call before showing.
    void setColumns(const TKolonArray& columns, int mode);
    const TKolonArray& columns() const { return m_columns; }
    int mode() const { return m_mode; }
    bool isChanged() const { return m_changed; }

    QComboBox* ModeBox = nullptr;
    velor::widgets::CheckList* ColumnList = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QLineEdit* WidthEdit = nullptr;
    velor::widgets::ImageButton* DownButton = nullptr;
    velor::widgets::ImageButton* UpButton = nullptr;
    velor::widgets::Button* ConfirmButton = nullptr;

    void MoveSelected(int step);
    void Confirm();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onModeChanged(int index);
    void onCurrentRowChanged(int row);
    void onCheckChanged(int row, bool checked);
    void commitTitle();
    void commitWidth();
    void fillList();
    void enableEditing(bool on);

    TKolonArray m_columns;
    TKolonArray m_customised; // the list customise mode shows
    int m_mode = FollowGrid;
    bool m_changed = false;
    bool m_filling = false;
};

// Opens the window modally, centred over the owner, on a copy of the list. True when
// "Onayla" confirmed a change; the list and mode then hold the edited ones.
bool ShowPrintSet(QWidget* owner, TKolonArray& columns, int& mode);
