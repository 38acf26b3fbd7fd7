/*
 * Base for frameless pop-ups that open beside an input field, stay inside the screen and draw a
 * rounded outline. showAt clamps the requested corner to the screen's available area before it
 * shows the pop-up, and the two Place functions compute that corner from a field.
 * AttachInputPopups connects amount fields to the calculator and date fields to the date picker,
 * and marks each field so that a later call does not connect it twice.
 */
#include "ui/shell/InputPopup.h"

#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "ui/shell/DateTime.h"
#include "ui/shell/Hesap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

namespace velor::shell {

namespace {

constexpr int FieldGap = 10; // horizontal offset from the field's edge
constexpr int BelowTop = 32; // from the field's top to the pop-up's top
const char* const AttachedMark = "velorInputPopupAttached";

QPainterPath roundedOutline(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, InputPopup::CornerRadius, InputPopup::CornerRadius);
    return path;
}

} // namespace

InputPopup::InputPopup(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint) {
    m_owner = owner;
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void InputPopup::setOwner(QWidget* owner) {
    QWidget* window = owner ? owner->window() : nullptr;
    if (window && parentWidget() != window)
        setParent(window, windowFlags()); // a re-parented window keeps its type only if told
    m_owner = owner;
}

void InputPopup::showAt(QPoint topLeft) {
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // When the pop-up is wider or taller than the area, the upper bound is raised to the
        // area's edge, because std::clamp needs its low bound not to exceed its high bound. On an
        // area from 0 to 1919, a pop-up 250 wide gets an x of at most 1670.
        topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                std::max(area.left(), area.right() + 1 - width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(topLeft);
    show();
    raise();
    activateWindow();
}

void InputPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A mask rather than a translucent window: corners stay clear without a compositor.
    setMask(QRegion(roundedOutline(QRectF(rect())).toFillPolygon().toPolygon()));
}

void InputPopup::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel line on pixel centres, so the mask does not cut it.
    p.drawPath(roundedOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
}

QPoint PlaceBesideRightEdge(const QWidget* field, int width) {
    const QPoint topLeft = field->mapToGlobal(QPoint(0, 0));
    // The pop-up's right edge ends FieldGap to the left of the field's right edge: a field at x
    // 500 that is 200 wide, with a pop-up 250 wide, gives x 440.
    return {topLeft.x() + field->width() - FieldGap - width, topLeft.y() + BelowTop};
}

QPoint PlaceBesideLeftEdge(const QWidget* field) {
    const QPoint topLeft = field->mapToGlobal(QPoint(0, 0));
    return {topLeft.x() - FieldGap, topLeft.y() + BelowTop};
}

void AttachInputPopups(QWidget* root) {
    if (!root)
        return;
    for (auto* edit : root->findChildren<velor::widgets::CurrencyEdit*>()) {
        if (edit->property(AttachedMark).toBool())
            continue;
        edit->setProperty(AttachedMark, true);
        QObject::connect(edit, &velor::widgets::CurrencyEdit::calculatorRequested, edit,
                         [edit] { ShowCalculator(edit->window(), edit); });
    }
    for (auto* edit : root->findChildren<velor::widgets::DateTimeEdit*>()) {
        if (edit->property(AttachedMark).toBool())
            continue;
        edit->setProperty(AttachedMark, true);
        QObject::connect(edit, &velor::widgets::DateTimeEdit::pickerRequested, edit,
                         [edit] { ShowDateTimePicker(edit, edit->window()); });
    }
}

} // namespace velor::shell
