/*
 * Provides the column-settings dialog for a DBGrid. Row i of the check list always stands for grid
 * column i: ticking shows or hides it, Up and Down move the list entry and the grid column
 * together, and Varsayılan restores the designed columns and refills the list. Each change that
 * alters visibility refits the absorbing field's column to the viewport width, and every close
 * saves the grid layout. ShowGridSettings() keeps one dialog, hands it the grid with setGrid() and
 * runs it modally; showEvent() then fills the list from that grid.
 */
#include "ui/shell/GridSetting.h"

#include "core/SettingsFile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "ui/shell/Main.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString settingsFolder() {
    // Uses the main window's settings folder when the main window exists, otherwise the free
    // SettingsFolder().
    return frm_Main ? frm_Main->SettingsFolder : SettingsFolder();
}

} // namespace

Tfrm_GridSetting::Tfrm_GridSetting(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Ayrıntılar")) {
    setObjectName(QStringLiteral("frm_GridSetting"));
    setModal(true);
    resize(340, 440);

    auto* layout = new QHBoxLayout(inputPanel());
    layout->setContentsMargins(16, 6, 12, 16);
    ColumnList = new velor::widgets::CheckList(inputPanel());
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    layout->addWidget(ColumnList, 1);

    auto* buttons = new QVBoxLayout;
    auto button = [this](const char* picture, const char* hint) {
        auto* b = new velor::widgets::ImageButton(QString::fromUtf8(picture),
                                                  QString::fromUtf8(hint), inputPanel());
        b->setIconSize(QSize(22, 22));
        return b;
    };
    UpButton = button("up", "Yukarı Taşı");
    DownButton = button("down", "Aşağı Taşı");
    DefaultButton = button("reset", "Varsayılan");
    CloseButton = button("close", "Kapat ( Esc )");
    for (auto* b : {UpButton, DownButton, DefaultButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    connect(UpButton, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { MoveSelected(+1); });
    connect(DefaultButton, &QToolButton::clicked, this, &Tfrm_GridSetting::RestoreDefault);
    connect(CloseButton, &QToolButton::clicked, this, &Tfrm_GridSetting::reject);
    connect(ColumnList, &velor::widgets::CheckList::checkChanged, this,
            &Tfrm_GridSetting::onCheckChanged);
}

void Tfrm_GridSetting::setGrid(velor::widgets::DBGrid* grid, const QString& absorbingField) {
    m_grid = grid;
    m_field = absorbingField;
}

void Tfrm_GridSetting::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    fillList();
    ColumnList->setFocus();
}

// Each entry carries the width its column had when the window opened, 0 when it was hidden.
void Tfrm_GridSetting::fillList() {
    // The flag stops onCheckChanged() from acting on the checks that addEntry() sets while the
    // list is being filled.
    m_filling = true;
    ColumnList->clear();
    if (m_grid) {
        for (const velor::widgets::GridColumn& column : m_grid->columns())
            ColumnList->addEntry(column.title, column.visible, column.visible ? column.width : 0);
    }
    if (ColumnList->count() > 0)
        ColumnList->setCurrentRow(0);
    m_filling = false;
}

void Tfrm_GridSetting::onCheckChanged(int row, bool checked) {
    if (m_filling || !m_grid)
        return;
    m_grid->setColumnVisible(row, checked);
    if (checked) {
        const int width = ColumnList->entryData(row).toInt();
        // A column that was hidden when the window opened stored 0 and so gets ShownWidth; one
        // shown at 120 when it opened, then hidden and shown again, returns to 120.
        m_grid->setGridColumnWidth(row, width > 0 ? width : ShownWidth);
    }
    fit();
}

void Tfrm_GridSetting::MoveSelected(int step) {
    const int from = ColumnList->currentRow();
    const int to = from + step;
    // The grid moves only when the list move succeeded, which keeps row i and column i paired.
    if (!m_grid || from < 0 || !ColumnList->moveEntry(from, to))
        return;
    m_grid->moveColumn(from, to);
}

void Tfrm_GridSetting::RestoreDefault() {
    if (!m_grid)
        return;
    m_grid->restoreDesignedColumns();
    // Restoring can change order, visibility and widths, so the list is rebuilt and records the
    // restored widths.
    fillList();
    fit();
}

void Tfrm_GridSetting::fit() {
    // The absorbing field's column is fitted against the grid viewport's current width.
    FitGridColumn(m_grid, m_field, m_grid->viewport()->width());
}

void Tfrm_GridSetting::done(int result) {
    // done() ends every close, whether Esc, the close button or reject(), so the layout is saved
    // on each of them.
    if (m_grid)
        SaveGridLayout(m_grid, settingsFolder());
    ShellDialog::done(result);
}

void ShowGridSettings(velor::widgets::DBGrid* grid, const QString& absorbingField) {
    static QPointer<Tfrm_GridSetting> kept;
    QWidget* owner = frm_Main ? static_cast<QWidget*>(frm_Main) : grid->window();
    // A new dialog is made when none exists or when the owner differs, for example once the main
    // window has appeared.
    if (!kept || kept->parentWidget() != owner)
        kept = new Tfrm_GridSetting(owner); // owned by the main window
    // The grid has to be set before exec(), because showEvent() fills the list from it.
    kept->setGrid(grid, absorbingField);
    kept->exec();
}
