/*
 * One popup serves both date and time fields of a DateTimeEdit: ShowFor picks the calendar page or
 * the time page by the target's kind. The time page keeps the hour, minute and second in members.
 * Each edit runs through TakeField or Step, then normalize, then writeTime, which pushes the value
 * to the target and rewrites the fields, so the target follows every change. A 100 ms timer drives
 * the clock label only while the time page is showing. Finish closes the popup and gives focus
 * back to the target, and ShowDateTimePicker reuses a single popup.
 */
#include "ui/shell/DateTime.h"

#include "core/Clock.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by part from Hours to Seconds; gives object names such as "SaatUp" and "DakikaEdit".
const char* const PartNames[3] = {"Saat", "Dakika", "Saniye"};

} // namespace

Tfrm_DateTime::Tfrm_DateTime(QWidget* owner)
    : InputPopup(owner) {
    setObjectName(QStringLiteral("frm_DateTime"));
    setFixedSize(266, 212);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    Pages = new QStackedWidget(this);
    layout->addWidget(Pages);

    DatePanel = new QWidget(Pages);
    DatePanel->setObjectName(QStringLiteral("DatePanel"));
    auto* dateLayout = new QVBoxLayout(DatePanel);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    Calendar = new QCalendarWidget(DatePanel);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(false);
    dateLayout->addWidget(Calendar);
    Pages->addWidget(DatePanel);
    connect(Calendar, &QCalendarWidget::clicked, this, &Tfrm_DateTime::dayChosen);
    // Both a click and an activation, which is Enter or a double-click, take the day and close.
    connect(Calendar, &QCalendarWidget::activated, this, &Tfrm_DateTime::dayChosen);

    buildTimePanel();

    // Ticks ten times a second; it runs only while the time page is shown.
    ClockTimer.setInterval(100);
    connect(&ClockTimer, &QTimer::timeout, this, &Tfrm_DateTime::updateClock);
}

void Tfrm_DateTime::buildTimePanel() {
    TimePanel = new QWidget(Pages);
    TimePanel->setObjectName(QStringLiteral("TimePanel"));
    auto* layout = new QVBoxLayout(TimePanel);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);

    ClockLabel = new QLabel(TimePanel);
    ClockLabel->setObjectName(QStringLiteral("ClockLabel"));
    ClockLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(ClockLabel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    for (int part = Hours; part <= Seconds; ++part) {
        // Parts take the even columns 0, 2 and 4; the odd columns 1 and 3 hold the colons between
        // them.
        const int column = part * 2;
        const QString name = QString::fromLatin1(PartNames[part]);
        auto* up = new QToolButton(TimePanel);
        up->setObjectName(name + QStringLiteral("Up"));
        up->setIcon(velor::widgets::Picture(QStringLiteral("up")));
        up->setAutoRaise(true);
        // The arrows take no focus, so clicking them leaves focus in the edit being typed in;
        // auto-repeat steps again while an arrow is held.
        up->setFocusPolicy(Qt::NoFocus);
        up->setAutoRepeat(true);
        auto* edit = new QLineEdit(TimePanel);
        edit->setObjectName(name + QStringLiteral("Edit"));
        edit->setMaxLength(2);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(big);
        edit->setFixedWidth(56);
        // The filter sends this edit's key presses to timeFieldKey and its focus loss to
        // TakeField.
        edit->installEventFilter(this);
        auto* down = new QToolButton(TimePanel);
        down->setObjectName(name + QStringLiteral("Down"));
        down->setIcon(velor::widgets::Picture(QStringLiteral("down")));
        down->setAutoRaise(true);
        down->setFocusPolicy(Qt::NoFocus);
        down->setAutoRepeat(true);
        grid->addWidget(up, 0, column, Qt::AlignHCenter);
        grid->addWidget(edit, 1, column, Qt::AlignHCenter);
        grid->addWidget(down, 2, column, Qt::AlignHCenter);
        if (part != Seconds) {
            auto* colon = new QLabel(QStringLiteral(":"), TimePanel);
            colon->setFont(big);
            grid->addWidget(colon, 1, column + 1, Qt::AlignCenter);
        }
        const auto p = Part(part);
        // The part is captured by value, so each arrow keeps the part it was built for.
        connect(up, &QToolButton::clicked, this, [this, p] { Step(p, +1); });
        connect(down, &QToolButton::clicked, this, [this, p] { Step(p, -1); });
        TimeEdits[std::size_t(part)] = edit;
        UpButtons[std::size_t(part)] = up;
        DownButtons[std::size_t(part)] = down;
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    SimdiLink = new velor::widgets::FlatButton(QStringLiteral("Şu anki saati ayarla"), TimePanel);
    SimdiLink->setObjectName(QStringLiteral("SimdiLink"));
    SimdiLink->setFocusPolicy(Qt::NoFocus);
    connect(SimdiLink, &QPushButton::clicked, this, &Tfrm_DateTime::SetNowClick);
    layout->addWidget(SimdiLink, 0, Qt::AlignHCenter);
    Pages->addWidget(TimePanel);
}

void Tfrm_DateTime::ShowFor(velor::widgets::DateTimeEdit* target, QWidget* owner) {
    // `target` must not be null; ShowDateTimePicker checks this before calling.
    setOwner(owner);
    m_target = target;
    if (target->kind() == velor::widgets::DateTimeEdit::Kind::Date) {
        ClockTimer.stop();
        Pages->setCurrentWidget(DatePanel);
        const QDate date = target->date();
        // An invalid or empty date opens the calendar on today.
        const QDate shown = date.isValid() ? date : velor::core::Today();
        Calendar->setSelectedDate(shown);
        Calendar->setCurrentPage(shown.year(), shown.month());
        showAt(velor::shell::PlaceBesideLeftEdge(target));
        Calendar->setFocus();
        return;
    }
    // The label is filled at once, so it does not sit blank until the first tick.
    updateClock();
    ClockTimer.start();
    Pages->setCurrentWidget(TimePanel);
    const QTime time = target->time();
    // An invalid time starts from the current time.
    setTime(time.isValid() ? time : velor::core::Now().time());
    showAt(velor::shell::PlaceBesideRightEdge(target, width()));
    // After normalize, writeTime sends the starting value to the target and shows each part as two
    // digits, for example 7 as "07".
    normalize();
    writeTime();
    TimeEdits[Hours]->setFocus();
    TimeEdits[Hours]->selectAll();
}

QTime Tfrm_DateTime::editedTime() const {
    return QTime(m_hour, m_minute, m_second);
}

void Tfrm_DateTime::setTime(const QTime& time) {
    m_hour = time.hour();
    m_minute = time.minute();
    m_second = time.second();
    m_msec = time.msec();
}

void Tfrm_DateTime::normalize() {
    // An out-of-range value resets to 0 rather than wrapping. Hour 23 plus one becomes 24 and then
    // 0, but 0 minus one becomes -1 and then 0 again, so stepping down stops at 0.
    if (m_hour < 0 || m_hour > 23)
        m_hour = 0;
    if (m_minute < 0 || m_minute >= 60)
        m_minute = 0;
    if (m_second < 0 || m_second >= 60)
        m_second = 0;
}

void Tfrm_DateTime::writeTime() {
    // The target gets every change at once, so closing with Escape keeps the last value written.
    if (m_target)
        m_target->setTime(editedTime());
    const int values[3] = {m_hour, m_minute, m_second};
    for (int part = Hours; part <= Seconds; ++part)
        TimeEdits[std::size_t(part)]->setText(
            QStringLiteral("%1").arg(values[part], 2, 10, QLatin1Char('0')));
}

void Tfrm_DateTime::TakeField(Part part) {
    const QString text = TimeEdits[std::size_t(part)]->text().trimmed();
    bool ok = false;
    // Empty text or text toInt cannot read, such as "+" alone, gives 0; "+7" gives 7. Minute "75"
    // passes here but normalize turns it into 0.
    const int value = text.isEmpty() ? 0 : text.toInt(&ok);
    int& target = part == Hours ? m_hour : part == Minutes ? m_minute : m_second;
    target = ok ? value : 0;
    normalize();
    writeTime();
}

void Tfrm_DateTime::Step(Part part, int delta) {
    // What was typed into the field counts before the step.
    TakeField(part);
    int& value = part == Hours ? m_hour : part == Minutes ? m_minute : m_second;
    value += delta;
    normalize();
    writeTime();
}

void Tfrm_DateTime::SetNowClick() {
    if (m_target)
        m_target->setTime(velor::core::Now().time());
    Finish();
}

void Tfrm_DateTime::Finish() {
    close();
    if (m_target) {
        m_target->setFocus();
        // The target's text is selected so the user can type over it.
        m_target->selectAll();
    }
}

void Tfrm_DateTime::dayChosen(const QDate& date) {
    if (m_target)
        m_target->setDate(date);
    Finish();
}

void Tfrm_DateTime::updateClock() {
    ClockLabel->setText(QStringLiteral("Saat : ") +
                        velor::core::Now().time().toString(QStringLiteral("HH:mm:ss")));
}

void Tfrm_DateTime::hideEvent(QHideEvent* event) {
    // The timer stops however the popup is hidden.
    ClockTimer.stop();
    if (m_target)
        m_target->selectAll();
    InputPopup::hideEvent(event);
}

void Tfrm_DateTime::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Finish();
        return;
    }
    InputPopup::keyPressEvent(event);
}

// Returns true to take the key away from the edit, and false to let the edit handle it.
bool Tfrm_DateTime::timeFieldKey(Part part, QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        Step(part, +1);
        return true;
    case Qt::Key_Down:
        Step(part, -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the seconds field takes its value and closes. On the hour or minute field it
        // moves to the next field, and the focus-out of the field it leaves runs TakeField.
        if (part == Seconds) {
            TakeField(part);
            // The release of this Enter must not reach the window the picker returns to.
            SwallowEnterRelease();
            Finish();
        } else {
            TimeEdits[std::size_t(part) + 1]->setFocus(); // leaving takes the number
            TimeEdits[std::size_t(part) + 1]->selectAll();
        }
        return true;
    case Qt::Key_Escape:
        Finish();
        return true;
    case Qt::Key_Backspace:
        // Backspace goes to the edit so digits can be deleted.
        return false;
    default:
        break;
    }
    // Only digits and "+" go in; keys without a character (Tab, arrows, Delete) pass.
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    const QChar c = text.front();
    // Any other printable character is taken away; for example "a" is dropped, while "5" reaches
    // the edit.
    return !((c >= u'0' && c <= u'9') || c == u'+');
}

bool Tfrm_DateTime::eventFilter(QObject* watched, QEvent* event) {
    for (int part = Hours; part <= Seconds; ++part) {
        if (watched != TimeEdits[std::size_t(part)])
            continue;
        if (event->type() == QEvent::KeyPress)
            return timeFieldKey(Part(part), static_cast<QKeyEvent*>(event));
        // Only while the time page is showing, so losing focus on the date page does not read the
        // hidden fields.
        if (event->type() == QEvent::FocusOut && Pages->currentWidget() == TimePanel)
            TakeField(Part(part));
        break;
    }
    return InputPopup::eventFilter(watched, event);
}

Tfrm_DateTime* ShowDateTimePicker(velor::widgets::DateTimeEdit* target, QWidget* owner) {
    // One picker for the process. The QPointer becomes null if the owner deletes the picker, and
    // the next call then makes a new one.
    static QPointer<Tfrm_DateTime> picker;
    if (!target)
        return nullptr;
    if (!picker)
        picker = new Tfrm_DateTime(owner); // owned by the owner's window
    picker->ShowFor(target, owner);
    return picker;
}
