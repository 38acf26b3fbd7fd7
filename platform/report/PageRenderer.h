#pragma once

#include "platform/report/Prepared.h"

#include <QPainter>

namespace velor::report {

// Draws prepared pages. The painter's transform must already map report pixels to the
// device; `fontDpi` is the logical resolution of the painter's device, which fonts are
// sized against.
class PageRenderer {
public:
    explicit PageRenderer(const PreparedReport& report)
        : m_report(report) {}

    void render(QPainter& painter, int page, double fontDpi) const;

    // Paints a whole page onto the painter's device at its resolution, the paper filling it
    // from its top-left corner (printers, PDF, pictures).
    void renderToDevice(QPainter& painter, int page) const;

private:
    const PreparedReport& m_report;
};

} // namespace velor::report
