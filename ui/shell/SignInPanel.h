#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace velor::widgets {
class Button;
class FlatButton;
class ImageButton;
class LoadingPicture;
} // namespace velor::widgets

namespace velor::shell {

// The sign-in panel's controls: the store column on the left and, in the middle, the card
// with the address and password fields, the company list, the loading picture and the update
// gauge. The main window drives it; arrange() shows what each of the four states shows.
class SignInPanel final : public QWidget {
    Q_OBJECT
public:
    enum State { Input = 1, CompanyChoice = 2, SigningIn = 3, Updating = 4 };

    explicit SignInPanel(QWidget* parent);

    void arrange(int state);
    int state() const { return m_state; }
    // Keeps the card in the middle (after a resize or sign-out).
    void recentre();

    QWidget* StoreColumn = nullptr;
    velor::widgets::Button* AppStoreButton = nullptr;
    velor::widgets::Button* PlayStoreButton = nullptr;
    QWidget* Card = nullptr;
    QLabel* HeadingLabel = nullptr;
    velor::widgets::ImageButton* ThemeButton = nullptr;
    QWidget* InputFields = nullptr;
    QComboBox* EmailCombo = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLabel* CapsLockLabel = nullptr;
    velor::widgets::FlatButton* ForgotLink = nullptr;
    velor::widgets::Button* OnaylaButton = nullptr;
    velor::widgets::Button* KapatButton = nullptr;
    QWidget* CompanyFields = nullptr;
    QListWidget* CompanyList = nullptr;
    velor::widgets::Button* SecButton = nullptr;
    velor::widgets::Button* GeriButton = nullptr;
    QWidget* BusyArea = nullptr;
    velor::widgets::LoadingPicture* Loading = nullptr;
    QProgressBar* Gauge = nullptr;
    QLabel* VersionLabel = nullptr;

private:
    void buildStoreColumn();
    void buildCard();

    int m_state = Input;
};

} // namespace velor::shell
