#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

// Small parts the company windows' pages share.

namespace velor::company {

inline QLabel* WrappedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A page heading: bold, `scale` times the normal size.
inline QLabel* Heading(const QString& text, QWidget* parent, qreal scale = 1.5) {
    QLabel* label = WrappedText(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

inline bool IsCtrl(const QKeyEvent* event, int key) {
    return event->key() == key && event->modifiers() == Qt::ControlModifier;
}

// Opens a company in the main window a moment after the modal window that chose it has
// closed, never inside its modal loop.
class CompanySwitchTimer final : public QTimer {
public:
    CompanySwitchTimer();
    void openLater(int companyId);
    int companyId() const { return m_companyId; }

private:
    int m_companyId = 0;
};

} // namespace velor::company
