#pragma once

#include <QLineEdit>
#include <QString>

class QAction;

namespace velor::widgets {

// A one-line edit with an optional picture button inside each end of its frame. Screens use
// the left one for a drop-down (choice of search field) and the right one for a clear, a
// quick-text, a date picker or a calculator button.
class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr);

    void setLeftButton(const QString& picture, const QString& hint = {});
    void setRightButton(const QString& picture, const QString& hint = {});
    void setLeftButtonVisible(bool visible);
    void setRightButtonVisible(bool visible);
    bool isLeftButtonVisible() const;
    bool isRightButtonVisible() const;

    // The actions behind the buttons (null until set), for tests and keyboard shortcuts.
    QAction* leftButtonAction() const { return m_left; }
    QAction* rightButtonAction() const { return m_right; }

Q_SIGNALS:
    void leftButtonClicked();
    void rightButtonClicked();

private:
    QAction* makeButton(QAction* existing, const QString& picture, const QString& hint,
                        ActionPosition position);

    QAction* m_left = nullptr;  // owned by this edit
    QAction* m_right = nullptr; // owned by this edit
};

// The quick-search edit: a drop-down button on the left and a clear button on the right that
// the screen shows while there is something to clear.
class SearchEdit final : public ButtonEdit {
    Q_OBJECT
public:
    explicit SearchEdit(QWidget* parent = nullptr);

    void setClearVisible(bool visible) { setRightButtonVisible(visible); }
    bool isClearVisible() const { return isRightButtonVisible(); }
};

} // namespace velor::widgets
