/*
 * A scroll area that stacks the prepared pages vertically at the current zoom and paints only the
 * visible ones. Each page is rendered once into an image at the screen's device pixel ratio and
 * cached. `relayout` computes page tops and scroll ranges and must run after every change of
 * report, zoom or size. The current page follows the middle of the view while the user scrolls;
 * scrolls made by the code itself are excluded. Fit modes recompute the zoom on every resize, and
 * any explicit zoom turns them off.
 */
#include "platform/report/Preview.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/Units.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velor::report {

namespace {

// At most this many page images are cached; the one farthest from the requested page is evicted.
constexpr int CachedPages = 8;

} // namespace

ReportPreview::ReportPreview(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// Cached images belong to the old report, so they are dropped. The signal is sent even when the
// current page stays 0, so listeners always resync.
void ReportPreview::setReport(std::shared_ptr<const PreparedReport> report) {
    m_report = std::move(report);
    m_cache.clear();
    m_current = 0;
    relayout();
    applyFit();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT currentPageChanged(m_current);
}

void ReportPreview::setColors(const QColor& background, const QColor& activeFrame) {
    m_background = background;
    m_activeFrame = activeFrame;
    viewport()->update();
}

// Any explicit zoom cancels fit mode, even when the clamped value equals the current zoom and
// nothing else changes.
void ReportPreview::setZoom(double zoom) {
    m_fit = Fit::None;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    // Relayout moves every page top, so the current page is remembered and scrolled back into
    // place.
    const int keep = m_current;
    m_zoom = zoom;
    m_cache.clear();
    relayout();
    setCurrentPage(keep);
    viewport()->update();
    Q_EMIT zoomChanged(m_zoom);
}

void ReportPreview::zoomIn() {
    // For example, 3.75 becomes 4.0; at 4 nothing happens.
    if (m_zoom < MaxZoom)
        setZoom(std::min(MaxZoom, m_zoom + ZoomStep));
}

void ReportPreview::zoomOut() {
    // At the minimum, `setZoom` finds the value unchanged and returns without relayout.
    setZoom(std::max(MinZoom, m_zoom - ZoomStep));
}

void ReportPreview::fitWidth() {
    m_fit = Fit::Width;
    applyFit();
}

void ReportPreview::fitPage() {
    m_fit = Fit::Page;
    applyFit();
}

void ReportPreview::applyFit() {
    if (m_fit == Fit::None || pageCount() == 0)
        return;
    // The current page's size decides the zoom, so in a report with mixed sizes the fit matches
    // the page being viewed.
    const PreparedPage& p = m_report->pages[std::clamp(m_current, 0, pageCount() - 1)];
    // Leave room for a vertical scroll bar so fitting does not flip it on and off.
    const double availW =
        viewport()->width() - 2.0 * Gap -
        (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
    // For example, a 800 px view with a hidden 17 px scroll bar gives availW = 800 - 24 - 17 =
    // 759, and a page 794 px wide fits at about 0.956.
    const double availH = viewport()->height() - 2.0 * Gap;
    double z = availW / p.widthPx();
    if (m_fit == Fit::Page)
        z = std::min(z, availH / p.heightPx());
    // The fit may go below `MinZoom`, down to 0.05, so very small views still show a whole page.
    z = std::clamp(z, 0.05, MaxZoom);
    const Fit fit = m_fit;
    const int keep = m_current;
    // An unchanged zoom skips the cache clear and relayout that a resize would otherwise trigger
    // again and again.
    if (std::abs(z - m_zoom) > 1e-6) {
        m_zoom = z;
        m_cache.clear();
        relayout();
        Q_EMIT zoomChanged(m_zoom);
    }
    m_fit = fit;
    setCurrentPage(keep);
    viewport()->update();
}

QSizeF ReportPreview::pageSize(int page) const {
    const PreparedPage& p = m_report->pages[page];
    return QSizeF(p.widthPx() * m_zoom, p.heightPx() * m_zoom);
}

double ReportPreview::pageTop(int page) const {
    // An out-of-range page gives 0.
    return page >= 0 && size_t(page) < m_tops.size() ? m_tops[page] : 0.0;
}

void ReportPreview::relayout() {
    m_tops.clear();
    // For example, two pages 1123 px high at zoom 1 get tops 12 and 1147, and the content height
    // is 2282.
    double y = Gap;
    m_contentWidth = 0;
    for (int i = 0; i < pageCount(); ++i) {
        m_tops.push_back(y);
        const QSizeF s = pageSize(i);
        y += s.height() + Gap;
        m_contentWidth = std::max(m_contentWidth, s.width() + 2.0 * Gap);
    }
    m_contentHeight = y;
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setPageStep(view.width());
    // The range stops at zero when the content fits, so the bar never scrolls past the last page.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentWidth)) - view.width()));
}

void ReportPreview::setCurrentPage(int page) {
    if (pageCount() == 0)
        return;
    // Clamping makes the next/previous/last helpers safe at the ends.
    page = std::clamp(page, 0, pageCount() - 1);
    // Places the page top one gap below the view's top edge. Without the flag, `scrollContentsBy`
    // would recompute the current page from the middle of the view, which can pick a different
    // page, for example a short page or a scroll clamped at the maximum.
    m_scrolling = true;
    verticalScrollBar()->setValue(int(pageTop(page) - Gap));
    m_scrolling = false;
    if (page != m_current) {
        m_current = page;
        Q_EMIT currentPageChanged(m_current);
    }
    viewport()->update();
}

void ReportPreview::updateCurrentFromScroll() {
    if (pageCount() == 0)
        return;
    // The current page is the last one whose top is at or above the middle of the view.
    const double middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    int page = 0;
    for (int i = 0; i < pageCount(); ++i) {
        if (m_tops[i] <= middle)
            page = i;
    }
    // At the very end the last page is current even when it is short.
    if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() &&
        verticalScrollBar()->maximum() > 0)
        page = pageCount() - 1;
    if (page != m_current) {
        m_current = page;
        Q_EMIT currentPageChanged(m_current);
    }
}

// The deltas are ignored because `paintEvent` reads the scroll bar values directly.
void ReportPreview::scrollContentsBy(int, int) {
    if (!m_scrolling)
        updateCurrentFromScroll();
    viewport()->update();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes the scroll ranges, and in fit mode the zoom as well.
    relayout();
    applyFit();
}

const QImage& ReportPreview::pageImage(int page) {
    auto it = m_cache.find(page);
    if (it != m_cache.end())
        return *it;
    if (m_cache.size() >= CachedPages) {
        // Drop the cached page farthest from this one.
        int far = m_cache.begin().key();
        for (auto c = m_cache.cbegin(); c != m_cache.cend(); ++c) {
            if (std::abs(c.key() - page) > std::abs(far - page))
                far = c.key();
        }
        m_cache.remove(far);
    }
    // Rendered at the device pixel ratio so pages stay sharp on high-dpi screens; the painter
    // works in logical pixels, so only the zoom is applied.
    const qreal ratio = devicePixelRatioF();
    const QSizeF s = pageSize(page) * ratio;
    QImage image(std::max(1, int(std::ceil(s.width()))), std::max(1, int(std::ceil(s.height()))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(m_zoom, m_zoom);
        PageRenderer(*m_report).render(p, page, image.logicalDpiY());
    }
    // The reference points into the cache; `paintEvent` uses it at once, because a later call can
    // evict or rehash it.
    return *m_cache.insert(page, std::move(image));
}

void ReportPreview::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), m_background);
    if (pageCount() == 0)
        return;
    const double top = verticalScrollBar()->value();
    const double left = horizontalScrollBar()->value();
    const double viewW = viewport()->width();
    const double bottom = top + viewport()->height();
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF s = pageSize(i);
        const double y = m_tops[i];
        // Pages entirely above or below the view are neither rendered nor cached.
        if (y + s.height() < top || y > bottom)
            continue;
        // Centred in the wider of the view and the content, and never closer than one gap to the
        // left edge.
        const double x = std::max(double(Gap), (std::max(viewW, m_contentWidth) - s.width()) / 2);
        const QRectF target(x - left, y - top, s.width(), s.height());
        p.fillRect(target.translated(3, 3), QColor(0, 0, 0, 40));
        p.drawImage(target.topLeft(), pageImage(i));
        // The current page's frame is drawn one pixel outside the page so the 2 px pen does not
        // cover content.
        if (i == m_current) {
            p.setPen(QPen(m_activeFrame, 2));
            p.drawRect(target.adjusted(-1, -1, 1, 1));
        } else {
            p.setPen(QPen(QColor(160, 160, 160), 1));
            p.drawRect(target);
        }
    }
}

} // namespace velor::report
