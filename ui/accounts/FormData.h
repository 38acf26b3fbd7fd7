#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QKeyEvent;

namespace velor::widgets {
class ButtonEdit;
class ImageButton;
} // namespace velor::widgets

enum class QuickTextMode { List, Typing };

// Opens the quick-text picker over `target` for the given context codes (a new text goes
// under the first). Callers do not open it while QuickTextsShowing().
void OpenQuickTexts(QWidget* owner, QLineEdit* target, QuickTextMode mode,
                    const QStringList& contexts);
bool QuickTextsShowing();
// The typing-mode opening rule shared by every edit offering quick texts: the general setting
// "OKodAciklama" is 0, the key edits, the text is not blank and the picker is not showing.
void QuickTextsOnKeyRelease(QWidget* owner, QLineEdit* target, int key,
                            const QStringList& contexts);

// Gives an edit its quick-text button (list mode) and opens the picker in typing mode as keys
// are released in it, for the contexts `contexts` names at that moment.
void AttachQuickTexts(QWidget* owner, velor::widgets::ButtonEdit* edit,
                      std::function<QStringList()> contexts);
// The special-code and description edits of a search over every account movement kind: the
// quick texts of all those kinds together.
void AttachMovementSearchQuickTexts(QWidget* owner, velor::widgets::ButtonEdit* specialCode,
                                    velor::widgets::ButtonEdit* description);

// The borderless drop-down that lists, filters, adds and deletes the quick texts of a context.
class Tfrm_FormData final : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_FormData(QWidget* parent);

    void Open(QWidget* owner, QLineEdit* target, QuickTextMode mode, const QStringList& contexts);

    velor::widgets::ButtonEdit* Edit1 = nullptr;
    velor::widgets::ImageButton* Button1 = nullptr; // add
    velor::widgets::ImageButton* Button2 = nullptr; // delete
    QListWidget* Grid = nullptr;

    // The shown texts' record ids, in list order.
    int shownCount() const;
    void Add();
    void Delete();
    void Choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString contextFilter() const;
    void applyListFilter();
    void applyTypingFilter();
    void refill();
    void giveBack(bool moveOn);
    void closePicker();
    void placeDeleteButton();
    int currentId() const;
    QString cleanedSearch() const;

    QPointer<QWidget> m_owner;
    QPointer<QLineEdit> m_target;
    QStringList m_contexts;
    bool m_closing = false;
};

extern QPointer<Tfrm_FormData> frm_FormData;
