/*
 * Frames the windows that list X_Hatirlatma. The constructor lays out the painted grid above a row
 * holding the count label and a stretch, so buttons that subclasses later add through buttonRow
 * sit at the right. setStretchedField and resizeEvent refit the chosen column to the same width,
 * and eventFilter swallows Ctrl+Del in the grid.
 */
#include "ui/reminders/ReminderWindow.h"

#include "ui/reminders/ReminderGrid.h"

#include "data/DataModule.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridLayout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velor::reminders {

// The title is read as UTF-8 so Turkish captions survive, while field names are Latin-1. The title
// is always centred; the cells are centred only when asked.
velor::widgets::GridColumn WindowColumn(const char* field, const char* title, int width,
                                        bool centred) {
    velor::widgets::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.titleAlignment = Qt::AlignCenter;
    if (centred)
        c.alignment = Qt::AlignCenter;
    return c;
}

ReminderWindow::ReminderWindow(QWidget* owner, const QString& caption)
    : ShellDialog(owner, caption) {
    auto* v = new QVBoxLayout(inputPanel());
    v->setContentsMargins(12, 8, 12, 12);
    HT_DBGrid = new velor::widgets::DBGrid(inputPanel());
    HT_DBGrid->setObjectName(QStringLiteral("HT_DBGrid"));
    HT_DBGrid->setTable(&DM->X_Hatirlatma);
    // Without this filter, eventFilter would never see the grid's key presses.
    HT_DBGrid->installEventFilter(this);
    // The colour mark is drawn in the description cell.
    PaintReminders(HT_DBGrid, &DM->X_Hatirlatma, CopyFields(), QStringLiteral("ACIKLAMA"));
    v->addWidget(HT_DBGrid, 1);
    m_buttons = new QHBoxLayout;
    HT_LabelKayit = new QLabel(QStringLiteral("0 Kayıt"), inputPanel());
    HT_LabelKayit->setObjectName(QStringLiteral("HT_LabelKayit"));
    m_buttons->addWidget(HT_LabelKayit);
    m_buttons->addStretch(1);
    v->addLayout(m_buttons);
}

void ReminderWindow::setStretchedField(const QString& field) {
    m_stretched = field;
    // Fits the column immediately; resizeEvent repeats the same fit with the same width − 47.
    FitGridColumn(HT_DBGrid, m_stretched, width() - 47);
}

void ReminderWindow::showCount() {
    HT_LabelKayit->setText(
        velor::widgets::FormatCount(QStringLiteral("##,##0"), DM->X_Hatirlatma.rowCount()) +
        QStringLiteral(" Kayıt"));
}

void ReminderWindow::resizeEvent(QResizeEvent* event) {
    ShellDialog::resizeEvent(event);
    // An empty field means no column stretches, so resizing before setStretchedField changes
    // nothing.
    if (!m_stretched.isEmpty())
        FitGridColumn(HT_DBGrid, m_stretched, width() - 47);
}

bool ReminderWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HT_DBGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the event, so the grid never receives Ctrl+Del; every other key
        // goes on to ShellDialog.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return ShellDialog::eventFilter(watched, event);
}

} // namespace velor::reminders
