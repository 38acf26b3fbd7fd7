#pragma once

#include "ui/reports/TotalRows.h"

#include "platform/table/RecordTable.h"
#include "platform/widgets/ShellDialog.h"

class QMenu;

namespace velor::widgets {
class Button;
class DBGrid;
} // namespace velor::widgets

// The totals window ("Toplamlar"): the sums of the rows a list shows at this moment, by
// currency, computed locally. Made on first use as a child of the main window and reused.
class Tfrm_Total final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Total(QWidget* parent);

    // Fills T_Toplam from the list and shows the window modally; emptied again on closing.
    void Open(velor::reports::TotalKind kind, const velor::table::RecordTable& list,
              const QString& cardCurrency);
    velor::reports::TotalKind kind() const { return m_kind; }

    // "Kopyala": the current row's amount as plain text on the clipboard.
    void CopyAmount();

    // The window's own rows: ID, ACIKLAMA, TUTAR, PBIRIM, BOLD and the shown amount XTUTAR.
    velor::table::RecordTable T_Toplam{QStringLiteral("T_Toplam")};
    velor::widgets::DBGrid* DBGrid1 = nullptr;
    velor::widgets::Button* Button1 = nullptr; // Kapat
    QMenu* PopupMenu1 = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const velor::reports::TotalsSheet& sheet);

    velor::reports::TotalKind m_kind = velor::reports::TotalKind::CariKart;
};

// Opens the totals window over `owner` for the list `grid` shows (its table through its
// filter); the grid keeps its current row and the rows on screen. The movement kinds take the
// currency of the card whose movements are loaded. The reminder screens call it with
// TotalKind::Hatirlatma and their grid.
void OpenTotals(QWidget* owner, velor::reports::TotalKind kind, velor::widgets::DBGrid* grid);
// The window, null before its first use.
Tfrm_Total* TotalsWindow();
