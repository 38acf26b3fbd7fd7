#include "platform/widgets/CheckList.h"

#include <QStyledItemDelegate>

namespace velor::widgets {

namespace {

// The last reported mark, so that other item changes (text, data) are not reported.
constexpr int ReportedRole = Qt::UserRole + 1;

// Rows exactly one line high cut off the dots of "İ", "Ö" and "Ü"; give them some air.
class PaddedDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 6);
    }
};

} // namespace

CheckList::CheckList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(SingleSelection);
    setItemDelegate(new PaddedDelegate(this)); // child of this list
    connect(this, &QListWidget::itemChanged, this, &CheckList::onItemChanged);
}

int CheckList::addEntry(const QString& text, bool checked, const QVariant& data) {
    auto* item = new QListWidgetItem(text); // owned by the list once added
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, data);
    item->setData(ReportedRole, checked);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    const QSignalBlocker quiet(this);
    addItem(item);
    return count() - 1;
}

bool CheckList::isChecked(int row) const {
    const QListWidgetItem* it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void CheckList::setChecked(int row, bool checked) {
    if (QListWidgetItem* it = item(row))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QVariant CheckList::entryData(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(Qt::UserRole) : QVariant();
}

bool CheckList::moveEntry(int from, int to) {
    if (from == to || from < 0 || from >= count() || to < 0 || to >= count())
        return false;
    const bool wasCurrent = currentRow() == from;
    m_moving = true;
    QListWidgetItem* it = takeItem(from);
    insertItem(to, it);
    m_moving = false;
    if (wasCurrent)
        setCurrentRow(to);
    return true;
}

void CheckList::onItemChanged(QListWidgetItem* item) {
    if (m_moving)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    if (item->data(ReportedRole).toBool() == checked)
        return;
    item->setData(ReportedRole, checked); // emits itemChanged again; the mark is now reported
    Q_EMIT checkChanged(row(item), checked);
}

} // namespace velor::widgets
