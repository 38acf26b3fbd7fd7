/*
 * Checks the ReportPreview widget on a real prepared report of 150 rows: the zoom steps and their
 * limits, fitting to width or to page, page navigation by buttons and by the mouse wheel, and
 * painting with given colours. Each test gets a fresh fixture whose preview is already sized,
 * shown and loaded, and the tests depend on that because fitting and painting use the actual
 * viewport.
 */
#include "Fixtures.h"

#include "platform/report/Preview.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velor::report;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The widget is resized and shown before the report is loaded, because fitting and
        // scrolling read the real viewport and scroll bar sizes.
        m_preview.resize(800, 600);
        m_preview.show();
        m_preview.setReport(test::makeListEngine(150)->prepare());
        ASSERT_GE(m_preview.pageCount(), 3);
    }
    ReportPreview m_preview;
};

// Guards against zoom steps going past 4 or to nothing, and fitting ignoring the view size.
TEST_F(PreviewTest, ZoomStepsAndFits) {
    QSignalSpy zooms(&m_preview, &ReportPreview::zoomChanged);
    EXPECT_DOUBLE_EQ(m_preview.zoom(), 1.0);
    // Ten steps up from 1.0 stop at 4.0. The six signals show that a step clamped at the limit
    // emits nothing.
    for (int i = 0; i < 10; ++i)
        m_preview.zoomIn();
    EXPECT_DOUBLE_EQ(m_preview.zoom(), 4.0);
    EXPECT_EQ(zooms.count(), 6); // 1.5, 2, 2.5, 3, 3.5, 4
    for (int i = 0; i < 10; ++i)
        m_preview.zoomOut();
    EXPECT_DOUBLE_EQ(m_preview.zoom(), ReportPreview::MinZoom);

    m_preview.fitWidth();
    EXPECT_EQ(m_preview.fit(), ReportPreview::Fit::Width);
    const double a4 = m_preview.report()->pages[0].widthPx();
    // The fitted page width must equal the viewport width minus 24 px. If the vertical scroll bar
    // is still hidden, its width is also taken off, because it may appear and narrow the view.
    EXPECT_NEAR(a4 * m_preview.zoom(),
                m_preview.viewport()->width() - 24 -
                    (m_preview.verticalScrollBar()->isVisible()
                         ? 0
                         : m_preview.verticalScrollBar()->sizeHint().width()),
                1.0);
    m_preview.fitPage();
    const double pageHeight = m_preview.report()->pages[0].heightPx() * m_preview.zoom();
    EXPECT_LE(pageHeight, m_preview.viewport()->height() - 24 + 0.5);
    // Fitting follows the window size.
    const double before = m_preview.zoom();
    m_preview.resize(800, 900);
    // Processing events delivers the resize, and only then can the fitted zoom follow the taller
    // window.
    QCoreApplication::processEvents();
    EXPECT_GT(m_preview.zoom(), before);
    m_preview.zoomIn();
    // Any manual zoom step switches fitting off.
    EXPECT_EQ(m_preview.fit(), ReportPreview::Fit::None);
}

// Guards against page buttons and the wheel losing track of the current page.
TEST_F(PreviewTest, PageNavigationAndWheel) {
    QSignalSpy pages(&m_preview, &ReportPreview::currentPageChanged);
    m_preview.lastPage();
    EXPECT_EQ(m_preview.currentPage(), m_preview.pageCount() - 1);
    m_preview.nextPage();
    EXPECT_EQ(m_preview.currentPage(), m_preview.pageCount() - 1);
    m_preview.firstPage();
    EXPECT_EQ(m_preview.currentPage(), 0);
    m_preview.previousPage();
    EXPECT_EQ(m_preview.currentPage(), 0);
    m_preview.nextPage();
    EXPECT_EQ(m_preview.currentPage(), 1);
    // The three signals come from lastPage, firstPage and the last nextPage. The nextPage at the
    // end and the previousPage at the start change nothing and emit nothing.
    EXPECT_EQ(pages.count(), 3);

    m_preview.firstPage();
    const int before = m_preview.verticalScrollBar()->value();
    for (int i = 0; i < 30; ++i) {
        // A vertical angle delta of -120 is one wheel notch downwards. Thirty notches are enough
        // to scroll past the first page.
        QWheelEvent wheel(QPointF(100, 100), m_preview.mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_preview.viewport(), &wheel);
    }
    EXPECT_GT(m_preview.verticalScrollBar()->value(), before);
    EXPECT_GE(m_preview.currentPage(), 1);
}

// Guards against the theme colours not reaching the painted preview.
TEST_F(PreviewTest, PaintsWithTheThemeColours) {
    m_preview.setColors(QColor(35, 35, 35), QColor(210, 95, 75));
    m_preview.setZoom(0.5);
    const QImage shot = m_preview.viewport()->grab().toImage();
    // At zoom 0.5 the page leaves the bottom-left corner of the view uncovered, so that pixel
    // shows the background colour.
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 2), QColor(35, 35, 35));
    // The current page's frame is drawn in the active colour somewhere along its left edge.
    bool frameFound = false;
    for (int x = 0; x < shot.width() / 2 && !frameFound; ++x)
        frameFound = shot.pixelColor(x, shot.height() / 2) == QColor(210, 95, 75);
    EXPECT_TRUE(frameFound);
}

} // namespace
