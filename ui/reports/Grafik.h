#pragma once

#include "ui/reports/Balances.h"

#include <QList>
#include <QWidget>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QToolButton;

// The balance chart of a movement view: the month-end balance of the shown account, cash box
// or bank account, one year at a time, as a line or (after a click) as bars. Made inside the
// view's chart panel, whose object name chooses the table ("CH_PanelGrafik" the account's,
// "KH_PanelGrafik" the cash box's, "BH_PanelGrafik" the bank account's); it computes its data
// once, here, and is freed when the movements change.
class Tfrm_Grafik final : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Grafik(QWidget* ownerPanel);

    // Fills both series with the twelve months of the year.
    void ShowYear(int year);
    void AddYearButton(int year);
    void CenterYearButtons();
    // The click on the chart: line to bars and back.
    void SwitchSeries();

    const velor::reports::MonthlyBalances& balances() const { return m_balances; }
    int shownYear() const { return m_year; }
    bool lineShowing() const;
    // The axis range of the shown year (before the margins above and below).
    velor::reports::YearPoints shownPoints() const { return m_points; }

    QWidget* Panel2 = nullptr; // the year buttons
    QList<QToolButton*> YearButtons;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QBarSeries* Series2 = nullptr;
    QBarSet* BarSet = nullptr;
    QLabel* EmptyLabel = nullptr; // instead of the chart when there are no movements

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildChart(bool dark);
    void placeMarks();

    velor::reports::MonthlyBalances m_balances;
    velor::reports::YearPoints m_points;
    int m_year = 0;
    QChart* m_chart = nullptr; // owned by the view
    QList<QGraphicsSimpleTextItem*> m_marks;
};

// "İstatistik" of a movement view: when the chart panel shows, frees its chart and hides it;
// otherwise gives it a third of the grid panel's height, makes the chart in it and shows it.
// Returns the chart now shown, or null.
Tfrm_Grafik* ToggleChart(QWidget* chartPanel, const QWidget* gridPanel);
// Frees the panel's chart and hides the panel.
void FreeChart(QWidget* chartPanel);
