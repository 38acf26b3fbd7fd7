#pragma once

#include "platform/widgets/ShellDialog.h"

#include <QPointer>

namespace velor::widgets {
class CheckList;
class DBGrid;
class ImageButton;
} // namespace velor::widgets

// "Ayrıntılar": which columns a list shows, in which order. One column (the description or
// title) takes the width the others leave. Closing saves the grid's layout file.
class Tfrm_GridSetting final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_GridSetting(QWidget* owner);

    // The grid to arrange and the field of its absorbing column; call before showing.
    void setGrid(velor::widgets::DBGrid* grid, const QString& absorbingField);

    velor::widgets::CheckList* ColumnList = nullptr;
    velor::widgets::ImageButton* UpButton = nullptr;
    velor::widgets::ImageButton* DownButton = nullptr;
    velor::widgets::ImageButton* DefaultButton = nullptr;
    velor::widgets::ImageButton* CloseButton = nullptr;

    void MoveSelected(int step);
    void RestoreDefault();

    // A column made visible again that was hidden when the window opened gets this width.
    static constexpr int ShownWidth = 110;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillList();
    void onCheckChanged(int row, bool checked);
    void fit();

    QPointer<velor::widgets::DBGrid> m_grid;
    QString m_field;
    bool m_filling = false;
};

// Opens the column window modally over the main window for the grid.
void ShowGridSettings(velor::widgets::DBGrid* grid, const QString& absorbingField);
