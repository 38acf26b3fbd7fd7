#pragma once

#include <QObject>

class QAction;
class QBoxLayout;
class QWidget;

namespace velor::report {
class ReportPreview;
}
namespace velor::widgets {
class ImageButton;
}

namespace velor::printing {

// The print window's pages: the preview and the strip of buttons beside it that fit, zoom
// and go to the first or last page. The fit button's hint (and the menu item given to
// `setFitAction`) names what the next fit will do.
class PreviewPane final : public QObject {
public:
    // Adds the strip and the preview to `row`; `window` is what the strip centres on.
    PreviewPane(QWidget* window, QBoxLayout* row);

    velor::report::ReportPreview* preview() const { return m_preview; }
    QWidget* strip() const { return m_strip; }
    velor::widgets::ImageButton* fitButton() const { return m_fit; }
    velor::widgets::ImageButton* zoomInButton() const { return m_zoomIn; }
    velor::widgets::ImageButton* zoomOutButton() const { return m_zoomOut; }
    velor::widgets::ImageButton* firstPageButton() const { return m_firstPage; }
    velor::widgets::ImageButton* lastPageButton() const { return m_lastPage; }
    void setFitAction(QAction* action) { m_fitAction = action; }

    // Width after page, page after width or a zoom.
    void toggleFit();
    void zoomIn();
    void zoomOut();
    // No pages, actual size, the look's colours: the pane as a new printout starts.
    void reset();
    // Puts the strip's buttons around the window's vertical middle.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFitCaption(bool fitPageNext);

    QWidget* m_window;
    QWidget* m_strip;
    velor::report::ReportPreview* m_preview;
    velor::widgets::ImageButton* m_fit;
    velor::widgets::ImageButton* m_zoomIn;
    velor::widgets::ImageButton* m_zoomOut;
    velor::widgets::ImageButton* m_firstPage;
    velor::widgets::ImageButton* m_lastPage;
    QAction* m_fitAction = nullptr;
};

} // namespace velor::printing
