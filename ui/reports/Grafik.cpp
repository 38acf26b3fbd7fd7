/*
 * Builds the balance chart inside a movement view's chart panel. The constructor picks the view's
 * table from the owner's object name and computes the monthly balances once. It lays out a strip
 * of year buttons, the chart view, and a label shown instead when there are no movements. ShowYear
 * loads one year into both the line and the bar series and rescales the hidden value axis, and a
 * left click swaps which series is visible. placeMarks repositions the value labels after either
 * step and whenever the plot area changes, while ToggleChart and FreeChart create and delete the
 * widget in the panel.
 */
#include "ui/reports/Grafik.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Look.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

using velor::Amount;
using velor::reports::ChartFields;
namespace fld = velor::data::fld;

namespace {

struct ChartColours {
    QColor background, grid, text, series;
};

ChartColours coloursOf(bool dark) {
    if (dark)
        return {QColor(30, 30, 30), QColor(60, 60, 60), QColor(227, 227, 227),
                QColor(185, 100, 55)};
    return {QColor(242, 242, 242), QColor(200, 200, 200), QColor(100, 110, 120),
            QColor(235, 125, 70)};
}

QFont chartFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    return f;
}

// The table and fields of the movement view that owns the chart panel; null for any other.
const velor::table::RecordTable* tableOf(const QWidget* owner, ChartFields& fields) {
    // Without an owner or the data module no table is chosen, and the chart shows its empty label.
    if (!owner || !DM)
        return nullptr;
    const QString name = owner->objectName();
    if (name == u"CH_PanelGrafik") {
        namespace C = fld::Cari;
        fields = {C::ID, C::TARIH, C::TUR, C::BORC, C::ALACAK, false};
        return &DM->T_Cari;
    }
    namespace M = fld::KasaBanka;
    // The fields are set before the remaining name checks, so an unknown panel leaves them filled
    // even though null is returned; the caller only uses them with a table.
    fields = {M::ID, M::TARIH, M::TUR, M::GELIR, M::GIDER, true};
    if (name == u"KH_PanelGrafik")
        return &DM->T_Kasa;
    if (name == u"BH_PanelGrafik")
        return &DM->T_Banka;
    return nullptr;
}

constexpr int StripHeight = 31;

} // namespace

Tfrm_Grafik::Tfrm_Grafik(QWidget* ownerPanel)
    : QWidget(ownerPanel) {
    setObjectName(QStringLiteral("frm_Grafik"));
    ChartFields fields{};
    // Without a table m_balances stays empty, so no year buttons are made and only EmptyLabel
    // shows.
    if (const velor::table::RecordTable* table = tableOf(ownerPanel, fields))
        m_balances = velor::reports::ComputeMonthlyBalances(*table, fields);
    const bool dark = velor::widgets::DarkLook();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(StripHeight);
    Panel2 = new QWidget(strip);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(StripHeight);
    layout->addWidget(strip);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    buildChart(dark);
    layout->addWidget(Chart1, 1);
    EmptyLabel = new QLabel(QStringLiteral("Grafik için hareket bulunamadı."), this);
    EmptyLabel->setObjectName(QStringLiteral("EmptyLabel"));
    EmptyLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(EmptyLabel, 1);

    // Chart1 and EmptyLabel both take the stretch, and exactly one of them is visible.
    const bool empty = m_balances.isEmpty();
    Chart1->setVisible(!empty);
    EmptyLabel->setVisible(empty);
    for (const int year : m_balances.years)
        AddYearButton(year);
    if (!empty) {
        // Years are non-empty whenever months are, so a button exists; the latest year is shown
        // first and its button is checked to match.
        ShowYear(m_balances.years.back());
        YearButtons.back()->setChecked(true);
    }
}

void Tfrm_Grafik::buildChart(bool dark) {
    const ChartColours c = coloursOf(dark);
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setBackgroundBrush(c.background);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(1, 9, 1, 5));
    m_chart->setAnimationOptions(QChart::NoAnimation);

    Series1 = new QLineSeries(m_chart);
    QPen line(c.series);
    line.setWidth(3);
    Series1->setPen(line);
    Series1->setPointsVisible(true);
    Series1->setMarkerSize(10);
    Series2 = new QBarSeries(m_chart);
    BarSet = new QBarSet(QString());
    BarSet->setColor(c.series);
    BarSet->setBorderColor(Qt::transparent);
    Series2->append(BarSet);
    Series2->setBarWidth(0.6);
    m_chart->addSeries(Series2);
    m_chart->addSeries(Series1);

    auto* months = new QBarCategoryAxis(m_chart);
    for (int m = 1; m <= 12; ++m)
        months->append(QString::number(m) + QStringLiteral(".Ay"));
    months->setLineVisible(false);
    months->setGridLineColor(c.grid);
    months->setLabelsFont(chartFont());
    months->setLabelsColor(c.text);
    m_chart->addAxis(months, Qt::AlignBottom);
    auto* values = new QValueAxis(m_chart);
    values->setVisible(false);
    m_chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(Series1), static_cast<QAbstractSeries*>(Series2)}) {
        s->attachAxis(months);
        s->attachAxis(values);
    }
    // The line shows first; the bar series stays attached to the same axes, so switching needs no
    // rescale.
    Series2->setVisible(false);

    Chart1 = new QChartView(m_chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setCursor(Qt::PointingHandCursor);
    Chart1->viewport()->installEventFilter(this);
    // Marks are placed through mapToPosition, which depends on the plot area, so a resize or
    // layout change must move them again.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeMarks(); });
    // The value marks: one per month with a balance, in the axis labels' font and colour.
    for (int m = 0; m < 12; ++m) {
        auto* mark = new QGraphicsSimpleTextItem(m_chart);
        mark->setFont(chartFont());
        mark->setBrush(c.text);
        mark->hide();
        m_marks.append(mark);
    }
}

void Tfrm_Grafik::AddYearButton(int year) {
    auto* button = new QToolButton(Panel2);
    button->setText(QString::number(year));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    button->setFont(f);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(50, 22);
    // Each button starts 10 px after the previous one's right edge; geometry().right() is the last
    // pixel, hence the + 1. With width 50 the buttons start at 10, 70 and 130.
    const int left = YearButtons.isEmpty() ? 10 : YearButtons.back()->geometry().right() + 1 + 10;
    // Buttons sit on the bottom of the 31 px strip, at y 9.
    button->move(left, Panel2->height() - 22);
    button->show();
    connect(button, &QToolButton::clicked, this, [this, year] { ShowYear(year); });
    YearButtons.append(button);
    CenterYearButtons();
}

void Tfrm_Grafik::CenterYearButtons() {
    // Panel2 is as wide as the buttons plus 10 px on the right, matching the left margin, and is
    // centred in the chart's width; three buttons end at 179 and give a 190 px panel.
    const int right = YearButtons.isEmpty() ? 0 : YearButtons.back()->geometry().right() + 1;
    Panel2->setFixedWidth(right + 10);
    Panel2->move((width() - Panel2->width()) / 2, 0);
}

void Tfrm_Grafik::ShowYear(int year) {
    m_year = year;
    m_points = velor::reports::PointsOfYear(m_balances, year);
    Series1->clear();
    BarSet->remove(0, BarSet->count());
    for (int m = 0; m < 12; ++m) {
        const auto& point = m_points.points[std::size_t(m)];
        // A month outside the movements is a gap: no point on the line, no bar.
        if (point)
            Series1->append(m, point->toDouble());
        // The bar set always gets twelve values so bar m stays under month label m; a gap becomes
        // a zero bar that placeMarks leaves unlabelled.
        BarSet->append(point ? point->toDouble() : 0.0);
    }
    // The balances use the middle 80 % of the height, with 0 always in the range.
    double low = m_points.minimum.toDouble();
    double high = m_points.maximum.toDouble();
    // Equal extremes, such as a year whose balances all equal the default Amount, would give an
    // empty axis range; widening by 1 keeps it valid.
    if (high <= low)
        high = low + 1;
    // With low -200 and high 600 the span is 800 and the margin 100, so the axis runs from -300 to
    // 700 and the balances fill 800 of its 1000.
    const double margin = (high - low) / 8;
    auto* values = static_cast<QValueAxis*>(m_chart->axes(Qt::Vertical).constFirst());
    values->setRange(low - margin, high + margin);
    placeMarks();
}

bool Tfrm_Grafik::lineShowing() const {
    return Series1->isVisible();
}

void Tfrm_Grafik::SwitchSeries() {
    const bool line = !lineShowing();
    Series1->setVisible(line);
    Series2->setVisible(!line);
    placeMarks();
}

void Tfrm_Grafik::placeMarks() {
    QAbstractSeries* shown = lineShowing() ? static_cast<QAbstractSeries*>(Series1) : Series2;
    for (int m = 0; m < 12; ++m) {
        QGraphicsSimpleTextItem* mark = m_marks[m];
        const auto& point = m_points.points[std::size_t(m)];
        if (!point) {
            mark->hide();
            continue;
        }
        mark->setText(velor::widgets::FormatAmount(QStringLiteral("##,##0"), *point));
        // The category axis puts month m at x = m, the same index ShowYear used to fill the
        // series.
        const QPointF at = m_chart->mapToPosition(QPointF(m, point->toDouble()), shown);
        const QRectF box = mark->boundingRect();
        // Above a point or a positive bar, below a negative bar.
        const bool below = !lineShowing() && *point < Amount();
        // A label below sits 4 px under the bar's end; a label above sits its own height plus 6 px
        // over the point.
        const double y = below ? at.y() + 4 : at.y() - box.height() - 6;
        mark->setPos(at.x() - box.width() / 2, y);
        mark->show();
    }
}

void Tfrm_Grafik::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    CenterYearButtons();
}

bool Tfrm_Grafik::eventFilter(QObject* watched, QEvent* event) {
    // Only a left press on the plot toggles the series and is consumed; every other event passes
    // on unchanged.
    if (watched == Chart1->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SwitchSeries();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

Tfrm_Grafik* ToggleChart(QWidget* chartPanel, const QWidget* gridPanel) {
    // A visible panel means the chart is showing, so this call closes it.
    if (chartPanel->isVisible()) {
        FreeChart(chartPanel);
        return nullptr;
    }
    // A 600 px grid panel gives a 200 px chart panel.
    chartPanel->setFixedHeight(gridPanel->height() / 3);
    auto* chart = chartPanel->findChild<Tfrm_Grafik*>(QString(), Qt::FindDirectChildrenOnly);
    if (!chart) {
        // A new chart recomputes the balances in its constructor, so reopening after FreeChart
        // reflects the current movements.
        chart = new Tfrm_Grafik(chartPanel); // owned by the panel
        chartPanel->layout()->addWidget(chart);
    }
    chartPanel->show();
    return chart;
}

void FreeChart(QWidget* chartPanel) {
    // findChild returns null when there is no chart, and deleting null does nothing.
    delete chartPanel->findChild<Tfrm_Grafik*>(QString(), Qt::FindDirectChildrenOnly);
    chartPanel->hide();
}
