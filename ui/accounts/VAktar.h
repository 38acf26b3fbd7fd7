#pragma once

#include "platform/widgets/ShellDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class Tfrm_Main;

namespace velor::widgets {
class Button;
class ImageButton;
class LoadingPicture;
} // namespace velor::widgets

// "Veri Aktarım Sihirbazı": moves the accounts of a company of the older desktop program
// ("Tafral 5.4") into a company of the account. The client converts nothing: it finds the
// older program's company list, lets the user pick the source and the target, and uploads the
// source company's database file compressed, with the transfer options; the service imports it.
class Tfrm_VAktar final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_VAktar(QWidget* owner);
    ~Tfrm_VAktar() override;

    enum Step { PasswordStep, SourceStep, OptionsStep, ProgressStep };
    Step step() const;
    // On the options step: the options view shows, rather than the ready view.
    bool optionsShown() const;
    bool isBusy() const { return m_busy; }
    // The executable (or folder) the companies were read from.
    QString ProgramPath() const { return m_programPath; }
    // The compressed copy of the source company's file that is uploaded.
    QString UploadCopyPath() const;

    // Step 1.
    void IleriClick();
    // Step 2. ReadProgram reads the older program a dropped or chosen file names and, when it
    // holds companies, goes on to the options step.
    void GozatClick();
    void GeriClick();
    bool ReadProgram(const QString& path);
    // Step 3.
    void SimdiAktarClick();
    void SecenekClick();
    void Geri2Click();
    // Step 4.
    void TamamClick();

    // Where "Gözat" gets its file; by default the open-file dialog.
    void setFileChooser(std::function<QString(QWidget* owner)> chooser) {
        m_chooseFile = std::move(chooser);
    }

    // ---- controls ----
    QStackedWidget* Pages = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* CapsLockLabel = nullptr;
    velor::widgets::Button* IleriButton = nullptr;
    velor::widgets::Button* KapatButton = nullptr;
    velor::widgets::Button* GozatButton = nullptr;
    velor::widgets::Button* GeriButton = nullptr;
    QStackedWidget* Step3Views = nullptr;
    QWidget* ReadyView = nullptr;
    QWidget* OptionsView = nullptr;
    QComboBox* ComboBox1 = nullptr; // "Tafral Firması"
    QComboBox* ComboBox2 = nullptr; // "Velor Firması"
    QComboBox* ComboBox3 = nullptr; // "Aktarım Türü"
    QComboBox* ComboBox4 = nullptr; // "Kategori"
    QComboBox* ComboBox5 = nullptr; // "P.Birim"
    velor::widgets::Button* SimdiAktarButton = nullptr;
    velor::widgets::ImageButton* SecenekButton = nullptr;
    velor::widgets::Button* Geri2Button = nullptr;
    QLabel* StatusLabel = nullptr;
    velor::widgets::LoadingPicture* Loading = nullptr;
    QLabel* SuccessPicture = nullptr;
    QProgressBar* Gauge = nullptr;
    velor::widgets::Button* TamamButton = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPasswordStep();
    QWidget* buildSourceStep();
    QWidget* buildOptionsStep();
    QWidget* buildProgressStep();
    void showStep(Step step);
    bool windowKey(QObject* receiver, QKeyEvent* event);
    void updateCapsLock();
    void acceptFiles(bool accept);
    bool isProgramFile(const QString& path) const;
    void fillSourceList(const QString& folder);
    void fillTargetList();
    void fillCategories(bool fixedGroups);
    void sourceChosen(int index);
    bool upload(const QString& copy);
    void showProgress(qint64 total, qint64 sent);

    QString m_programPath;
    QString m_programFolder;
    std::function<QString(QWidget*)> m_chooseFile;
    bool m_busy = false;
    bool m_filling = false;
    bool m_filtering = false;
};

// Lets the main window's menu open the wizard: made on first use, kept and reused.
void RegisterVAktarWindow(Tfrm_Main* main);
