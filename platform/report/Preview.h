#pragma once

#include "platform/report/Prepared.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QImage>

#include <memory>

namespace velor::report {

// Shows prepared pages one below the other. Zoom 1 shows the paper at its real size on a
// 96-dpi screen; the current page is the one in the middle of the view and gets the frame
// colour.
class ReportPreview final : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    static constexpr double ZoomStep = 0.5;
    static constexpr double MaxZoom = 4.0;
    static constexpr double MinZoom = 0.25;

    explicit ReportPreview(QWidget* parent = nullptr);

    void setReport(std::shared_ptr<const PreparedReport> report);
    const PreparedReport* report() const { return m_report.get(); }
    int pageCount() const { return m_report ? m_report->pageCount() : 0; }

    // Background and active-page frame, from the theme.
    void setColors(const QColor& background, const QColor& activeFrame);
    QColor backgroundColor() const { return m_background; }
    QColor activeFrameColor() const { return m_activeFrame; }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Adds 0.5 while the zoom is below 4.
    void zoomIn();
    // Takes 0.5 off, never below a quarter.
    void zoomOut();
    void fitWidth();
    void fitPage();
    Fit fit() const { return m_fit; }

    // 0-based.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void lastPage() { setCurrentPage(pageCount() - 1); }
    void nextPage() { setCurrentPage(m_current + 1); }
    void previousPage() { setCurrentPage(m_current - 1); }

Q_SIGNALS:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int Gap = 12; // px between pages and around them

    QSizeF pageSize(int page) const; // at the current zoom, widget pixels
    double pageTop(int page) const;
    void relayout();
    void applyFit();
    void updateCurrentFromScroll();
    const QImage& pageImage(int page);

    std::shared_ptr<const PreparedReport> m_report;
    QColor m_background = QColor(242, 242, 242);
    QColor m_activeFrame = QColor(247, 118, 102);
    double m_zoom = 1.0;
    Fit m_fit = Fit::None;
    int m_current = 0;
    std::vector<double> m_tops;
    double m_contentHeight = 0;
    double m_contentWidth = 0;
    QHash<int, QImage> m_cache;
    bool m_scrolling = false;
};

} // namespace velor::report
