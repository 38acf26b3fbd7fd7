#pragma once

#include <QListWidget>
#include <QVariant>

namespace velor::widgets {

// A list of entries with check marks (the grid column dialog lists columns by title, checked
// when visible). checkChanged reports user and program changes of a mark, never a move.
class CheckList final : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);

    int addEntry(const QString& text, bool checked, const QVariant& data = {});
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    QVariant entryData(int row) const;
    // Moves an entry keeping its mark, data and selection; false when `to` is outside the
    // list or equal to `from`.
    bool moveEntry(int from, int to);

Q_SIGNALS:
    void checkChanged(int row, bool checked);

private:
    void onItemChanged(QListWidgetItem* item);

    bool m_moving = false;
};

} // namespace velor::widgets
