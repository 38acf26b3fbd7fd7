/*
 * Lays out a report preview beside a narrow strip of zoom and page buttons in a row layout. Resize
 * events on the strip reposition its buttons around the window's middle. toggleFit, zoomIn and
 * zoomOut change the preview, then relabel the fit button and an optional action with the fit the
 * next press will apply. reset sets colours for the light or dark look, clears the report and
 * returns the zoom to 1.
 */
#include "printing/PreviewPane.h"

#include "platform/report/Preview.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>

namespace velor::printing {

using velor::report::ReportPreview;
using velor::widgets::ImageButton;

PreviewPane::PreviewPane(QWidget* window, QBoxLayout* row)
    : QObject(window)
    , m_window(window)
    , m_strip(new QWidget(row->parentWidget()))
    , m_preview(new ReportPreview(row->parentWidget())) {
    m_strip->setFixedWidth(44);
    auto make = [this](const char* picture, const char* hint, auto slot) {
        auto* b = new ImageButton(QString::fromLatin1(picture), QString::fromUtf8(hint), m_strip);
        b->setFixedSize(34, 34);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_fit = make("fit", "Genişliğe Sığdır ( Ctrl+S )", [this] { toggleFit(); });
    m_zoomIn = make("zoom-in", "Yakınlaştır ( Ctrl+Z )", [this] { zoomIn(); });
    m_zoomOut = make("zoom-out", "Uzaklaştır ( Ctrl+A )", [this] { zoomOut(); });
    m_firstPage = make("first-page", "İlk Sayfa ( Home )", [this] { m_preview->firstPage(); });
    m_lastPage = make("last-page", "Son Sayfa ( End )", [this] { m_preview->lastPage(); });
    m_strip->installEventFilter(this);
    row->addWidget(m_strip);

    m_preview->setObjectName(QStringLiteral("frxPreview1"));
    m_preview->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(m_preview, 1);
}

// The strip's buttons sit around the window's vertical middle: three above, two below.
void PreviewPane::place() {
    // The strip's top in window coordinates makes mid the window's middle in strip coordinates: a
    // 700-high window with the strip at 40 gives mid 310, so the fit button sits at y 120.
    const int top = m_window->mapFromGlobal(m_strip->mapToGlobal(QPoint())).y();
    const int mid = m_window->height() / 2 - top;
    const std::pair<ImageButton*, int> places[] = {
        {m_fit, -190}, {m_zoomIn, -130}, {m_zoomOut, -70}, {m_firstPage, 10}, {m_lastPage, 70}};
    for (const auto& [button, dy] : places)
        button->move(5, mid + dy);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_strip && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void PreviewPane::setFitCaption(bool fitPageNext) {
    const QString text =
        fitPageNext ? QStringLiteral("Sayfaya Sığdır") : QStringLiteral("Genişliğe Sığdır");
    m_fit->setHint(text + QStringLiteral(" ( Ctrl+S )"));
    if (m_fitAction)
        m_fitAction->setText(text);
}

void PreviewPane::toggleFit() {
    // After a page fit the next toggle fits the width, and otherwise it fits the page; the caption
    // names what the next press does.
    if (m_preview->fit() == ReportPreview::Fit::Page) {
        m_preview->fitWidth();
        setFitCaption(true);
    } else {
        m_preview->fitPage();
        setFitCaption(false);
    }
}

void PreviewPane::zoomIn() {
    m_preview->zoomIn();
    // A manual zoom leaves neither fit in effect, so the caption offers fitting the page, which
    // the next toggle does.
    setFitCaption(true);
}

void PreviewPane::zoomOut() {
    m_preview->zoomOut();
    setFitCaption(true);
}

void PreviewPane::reset() {
    const bool dark = velor::widgets::DarkLook();
    m_preview->setColors(dark ? QColor(35, 35, 35) : QColor(242, 242, 242),
                         dark ? QColor(210, 95, 75) : QColor(247, 118, 102));
    m_preview->setReport(nullptr);
    m_preview->setZoom(1.0);
    setFitCaption(false);
}

} // namespace velor::printing
