#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <initializer_list>

class QLabel;
class QVBoxLayout;

class QHBoxLayout;

namespace velor::widgets {

class Button;
class ImageButton;
class LoadingPicture;

// The frame every secondary window of the program shares: borderless with a thin outline, an
// optional header (caption and close button) that moves the window, centred over its owner
// when shown, Esc closes it. While busy (waiting for the service) the input panel gives way
// to the loading picture and the window refuses to close.
class ShellDialog : public QDialog {
    Q_OBJECT
public:
    // An empty caption leaves the header out.
    explicit ShellDialog(QWidget* owner, const QString& caption = {});

    void setCaption(const QString& caption);
    QString caption() const;
    // The part of the window under the header that the subclass fills.
    QWidget* inputPanel() const { return m_inputPanel; }

    // The window the dialog centres over when shown; by default its owner's window.
    void setCentreOver(QWidget* window) { m_centreOver = window; }

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    // Sign-out closes every secondary window for good: the window is destroyed on its next
    // close instead of hidden.
    void markForDestruction();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitCaption();
    // A window larger than the screen is fitted into it.
    void keepOnScreen();

    QString m_caption;
    QWidget* m_header = nullptr;      // child
    QLabel* m_captionLabel = nullptr; // child of m_header
    ImageButton* m_closeButton = nullptr;
    QWidget* m_inputPanel = nullptr; // child
    LoadingPicture* m_loading = nullptr;
    QPointer<QWidget> m_centreOver;
    bool m_busy = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// "Kapat" with the hint "Kapat ( Esc )": closes (rejects) the dialog it sits in.
Button* MakeCloseButton(ShellDialog* dialog, QWidget* parent);

// The button row at the foot of a dialog: `left` buttons, a stretch, then `right` buttons.
// Enter in a dialog moves on between inputs, so none of them is pressed by it.
QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right);

} // namespace velor::widgets
