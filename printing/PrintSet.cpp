/*
 * A modal dialog that edits a copy of the print column list. setColumns loads the copy and the
 * mode. The mode box switches between following the grid, where the list is empty and editing is
 * off, and customising, where the list shows the copy. Selecting a row loads its title and width.
 * Edits are committed on editingFinished, on focus-out, before a move and on confirm. m_filling
 * silences the handlers while the code itself changes widgets, and m_changed records any user edit
 * and decides whether "Onayla" accepts or rejects.
 */
#include "printing/PrintSet.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Highest width accepted, in centimetres. widthFromText clamps to it, and the validator only lets
// "10" through as a two-digit whole number.
constexpr double LargestWidth = 10.0; // cm

// "##0.# cm": at most one decimal, shown with the decimal comma.
QString widthText(double width) {
    // Examples: 2.5 gives "2.5" and then "2,5"; 3.0 gives "3.0", loses its ".0" and shows "3".
    QString text = QString::number(width, 'f', 1);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text.replace(u'.', u',');
}

double widthFromText(const QString& text) {
    bool ok = false;
    // Accepts both a comma and a point. "1,5" reads as 1.5, "12" is clamped to 10, and empty or
    // unparsable text gives 0.
    const double v = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? std::clamp(v, 0.0, LargestWidth) : 0.0;
}

} // namespace

Tfrm_PrintSet::Tfrm_PrintSet(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Ayrıntılar")) {
    setObjectName(QStringLiteral("frm_PrintSet"));
    setModal(true);
    QWidget* panel = inputPanel();
    resize(420, 430);

    ModeBox = new QComboBox(panel);
    ModeBox->addItems({QStringLiteral("Rapor sütunlarını tablo ile eşleştir"),
                       QStringLiteral("Rapor sütunlarını özelleştir")});
    ColumnList = new velor::widgets::CheckList(panel);
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    TitleEdit = new QLineEdit(panel);
    TitleEdit->setMaxLength(15);
    WidthEdit = new QLineEdit(panel);
    WidthEdit->setMaxLength(3);
    // Allows empty text, "10", or one digit with an optional separator and at most one decimal,
    // e.g. "7", "7,", "7,5" or "7.5". The maximum length of 3 fits the longest of these.
    WidthEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(10|[0-9]([,.][0-9]?)?)?$")), WidthEdit));
    UpButton =
        new velor::widgets::ImageButton(QStringLiteral("up"), QStringLiteral("Yukarı Taşı"), panel);
    DownButton = new velor::widgets::ImageButton(QStringLiteral("down"),
                                                 QStringLiteral("Aşağı Taşı"), panel);
    ConfirmButton = new velor::widgets::Button(QStringLiteral("Onayla"), panel);
    ConfirmButton->setAccent(true);

    auto* side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("Başlık"), panel), 0, 0, 1, 2);
    side->addWidget(TitleEdit, 1, 0, 1, 2);
    side->addWidget(new QLabel(QStringLiteral("Genişlik"), panel), 2, 0, 1, 2);
    side->addWidget(WidthEdit, 3, 0);
    side->addWidget(new QLabel(QStringLiteral("cm"), panel), 3, 1);
    auto* moves = new QHBoxLayout;
    moves->addWidget(UpButton);
    moves->addWidget(DownButton);
    moves->addStretch(1);
    side->addLayout(moves, 4, 0, 1, 2);
    side->setRowStretch(5, 1);
    side->addWidget(ConfirmButton, 6, 0, 1, 2);

    auto* middle = new QHBoxLayout;
    middle->addWidget(ColumnList, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(ModeBox);
    layout->addLayout(middle, 1);

    // The dialog filters its two edits so that losing focus commits them (see eventFilter).
    TitleEdit->installEventFilter(this);
    WidthEdit->installEventFilter(this);
    connect(ModeBox, &QComboBox::currentIndexChanged, this, &Tfrm_PrintSet::onModeChanged);
    connect(ColumnList, &QListWidget::currentRowChanged, this, &Tfrm_PrintSet::onCurrentRowChanged);
    connect(ColumnList, &velor::widgets::CheckList::checkChanged, this,
            &Tfrm_PrintSet::onCheckChanged);
    connect(TitleEdit, &QLineEdit::editingFinished, this, &Tfrm_PrintSet::commitTitle);
    connect(WidthEdit, &QLineEdit::editingFinished, this, &Tfrm_PrintSet::commitWidth);
    connect(UpButton, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { MoveSelected(+1); });
    connect(ConfirmButton, &QPushButton::clicked, this, &Tfrm_PrintSet::Confirm);
}

// Any mode other than Customise becomes FollowGrid, e.g. 5 becomes FollowGrid. m_filling is set
// around setCurrentIndex so that loading does not run onModeChanged and count as a change.
void Tfrm_PrintSet::setColumns(const TKolonArray& columns, int mode) {
    m_columns = columns;
    m_mode = mode == Customise ? Customise : FollowGrid;
    m_changed = false;
    m_filling = true;
    ModeBox->setCurrentIndex(m_mode);
    m_filling = false;
    fillList();
}

void Tfrm_PrintSet::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    // Focus goes to the list when there is something to edit, otherwise to the confirm button.
    if (m_mode == Customise)
        ColumnList->setFocus();
    else
        ConfirmButton->setFocus();
}

// Leaving the title or width box takes what was typed, also when the focus goes to a button.
bool Tfrm_PrintSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == TitleEdit)
            commitTitle();
        else if (watched == WidthEdit)
            commitWidth();
    }
    // The event is passed on after the commit, so focus handling itself is unchanged.
    return ShellDialog::eventFilter(watched, event);
}

void Tfrm_PrintSet::fillList() {
    // While the list is cleared and refilled, the row and check handlers ignore the changes. In
    // follow-grid mode the list stays empty.
    m_filling = true;
    ColumnList->clear();
    TitleEdit->clear();
    WidthEdit->clear();
    const bool customise = m_mode == Customise;
    if (customise) {
        for (const TKolon& c : m_columns)
            ColumnList->addEntry(c.Header, c.Status);
    }
    m_filling = false;
    enableEditing(customise);
    // Row 0 is selected after m_filling is cleared, so onCurrentRowChanged loads its title and
    // width into the edits.
    if (customise && ColumnList->count() > 0)
        ColumnList->setCurrentRow(0);
}

void Tfrm_PrintSet::enableEditing(bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{ColumnList, TitleEdit, WidthEdit, UpButton, DownButton})
        w->setEnabled(on);
}

void Tfrm_PrintSet::onModeChanged(int index) {
    if (m_filling)
        return;
    m_mode = index == Customise ? Customise : FollowGrid;
    // Any switch counts as a change, even switching to customise and back, so Confirm then
    // accepts.
    m_changed = true;
    fillList();
}

void Tfrm_PrintSet::onCurrentRowChanged(int row) {
    if (m_filling)
        return;
    // An out-of-range row, such as -1 after the list is cleared, empties both edits.
    if (row < 0 || row >= m_columns.size()) {
        TitleEdit->clear();
        WidthEdit->clear();
        return;
    }
    const TKolon& c = m_columns[row];
    TitleEdit->setText(c.Header);
    // A column without a width of its own keeps sharing the free width.
    WidthEdit->setText(c.Width > 0 ? widthText(c.Width) : QStringLiteral("0"));
    // Columns with width 0 show "0" with the edit disabled; commitWidth skips them, so they cannot
    // get a width here.
    WidthEdit->setEnabled(c.Width > 0);
}

void Tfrm_PrintSet::onCheckChanged(int row, bool checked) {
    if (m_filling || row < 0 || row >= m_columns.size())
        return;
    // A check mark goes straight into the copy's Status.
    m_columns[row].Status = checked;
    m_changed = true;
}

void Tfrm_PrintSet::commitTitle() {
    const int row = ColumnList->currentRow();
    // Only the current row in customise mode can take a title. The typed text is trimmed, and an
    // empty result is stored as it is.
    if (m_mode != Customise || row < 0 || row >= m_columns.size())
        return;
    const QString text = TitleEdit->text().trimmed();
    QListWidgetItem* item = ColumnList->item(row);
    // Unchanged text is not a change.
    if (text == item->text())
        return;
    m_filling = true; // a new text is not a new check mark
    item->setText(text);
    m_filling = false;
    m_columns[row].Header = text;
    m_changed = true;
}

void Tfrm_PrintSet::commitWidth() {
    const int row = ColumnList->currentRow();
    // Skipped while the width edit is disabled, i.e. for width-0 columns.
    if (m_mode != Customise || row < 0 || row >= m_columns.size() || !WidthEdit->isEnabled())
        return;
    const double width = widthFromText(WidthEdit->text());
    // Compares with a tolerance, so typing "2,5" again over 2.5 does not count as a change.
    if (std::abs(width - m_columns[row].Width) < 1e-9)
        return;
    m_columns[row].Width = width;
    m_changed = true;
}

void Tfrm_PrintSet::MoveSelected(int step) {
    const int from = ColumnList->currentRow();
    const int to = from + step;
    // A move past either end, or in follow-grid mode, does nothing.
    if (m_mode != Customise || from < 0 || to < 0 || to >= m_columns.size())
        return;
    // Pending edits are committed first, while they still apply to the row at `from`.
    commitTitle();
    commitWidth();
    m_filling = true;
    const bool moved = ColumnList->moveEntry(from, to);
    m_filling = false;
    // If the list refuses the move, the copy is left untouched, so list and copy stay in the same
    // order.
    if (!moved)
        return;
    m_columns.swapItemsAt(from, to);
    // Reselecting after m_filling is cleared reloads the edits for the moved row.
    ColumnList->setCurrentRow(to);
    m_changed = true;
}

void Tfrm_PrintSet::Confirm() {
    // Text still being typed counts before the decision is made.
    commitTitle();
    commitWidth();
    // With nothing changed the dialog rejects, so ShowPrintSet returns false and writes nothing
    // back.
    if (m_changed)
        accept();
    else
        reject();
}

bool ShowPrintSet(QWidget* owner, TKolonArray& columns, int& mode) {
    Tfrm_PrintSet window(owner);
    window.setColumns(columns, mode);
    if (owner)
        CenterOver(&window, owner);
    // `columns` and `mode` are written only on acceptance.
    if (window.exec() != QDialog::Accepted)
        return false;
    columns = window.columns();
    mode = window.mode();
    return true;
}
