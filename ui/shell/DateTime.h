#pragma once

#include "platform/widgets/DateTimeEdit.h"
#include "ui/shell/InputPopup.h"

#include <QTime>
#include <QTimer>

#include <array>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace velor::widgets {
class FlatButton;
} // namespace velor::widgets

// The date and time picker beside masked date and time fields: a month calendar for dates,
// three two-digit fields with up and down buttons for times. A time is written into the field
// at once with every change.
class Tfrm_DateTime final : public velor::shell::InputPopup {
    Q_OBJECT
public:
    enum Part { Hours = 0, Minutes = 1, Seconds = 2 };

    explicit Tfrm_DateTime(QWidget* owner);

    // Shows the date panel for a date field, the time panel for a time field.
    void ShowFor(velor::widgets::DateTimeEdit* target, QWidget* owner);

    // Up (+1) or down (-1) on one part, then the time is written.
    void Step(Part part, int delta);
    // Takes the typed number of a part's field ("00" when blank) and writes the time.
    void TakeField(Part part);
    // "Şu anki saati ayarla".
    void SetNowClick();
    // Closes and hands the focus back to the field with its text selected.
    void Finish();

    velor::widgets::DateTimeEdit* target() const { return m_target; }
    QTime editedTime() const;

    QStackedWidget* Pages = nullptr;
    QWidget* DatePanel = nullptr;
    QCalendarWidget* Calendar = nullptr;
    QWidget* TimePanel = nullptr;
    std::array<QLineEdit*, 3> TimeEdits{};     // hours, minutes, seconds
    std::array<QToolButton*, 3> UpButtons{};   //
    std::array<QToolButton*, 3> DownButtons{}; //
    velor::widgets::FlatButton* SimdiLink = nullptr;
    QLabel* ClockLabel = nullptr;
    QTimer ClockTimer;

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTimePanel();
    void setTime(const QTime& time);
    void normalize();
    void writeTime();
    void updateClock();
    void dayChosen(const QDate& date);
    bool timeFieldKey(Part part, QKeyEvent* event);

    QPointer<velor::widgets::DateTimeEdit> m_target;
    // Unsigned in spirit: going down from 0 gives 0, and normalize() sends anything out of
    // range back to 0, so 23 hours up and 59 minutes or seconds up wrap to 0.
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    int m_msec = 0;
};

// Shows the one picker for a masked date or time field.
Tfrm_DateTime* ShowDateTimePicker(velor::widgets::DateTimeEdit* target, QWidget* owner);
