#pragma once

#include "ui/accounts/EntryWindowBase.h"
#include "ui/company/PageParts.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velor::widgets {
class Button;
class DBGrid;
class ImageButton;
} // namespace velor::widgets

// The company window: the list of the account's company records (management mode) or the
// editor of one record (single-company mode), with the record's logo.
class Tfrm_Firma final : public velor::accounts::EntryWindowBase {
    Q_OBJECT
public:
    enum Page { ListPage, EditorPage, LogoPage };

    explicit Tfrm_Firma(QWidget* owner);

    // 0: management mode, starting on the list; else the editor of that company alone. The
    // result is Accepted only when single-company mode ended with a save.
    int Open(int companyId);

    bool managementMode() const { return m_openedFor == 0; }
    Page page() const;

    // ---- the window's steps ----
    void DegistirClick();        // list: fill and show the editor
    void SilClick();             // list: delete the record
    void FirmaHesabiniAcClick(); // list: open the company
    void OnaylaClick();          // editor: save
    void Button7Click();         // editor: "Geri" / "Kapat"
    void LogoClick();            // editor: the logo page
    void GozatClick();           // logo: choose a picture
    void LogoSilClick();         // logo: remove the picture
    void LogoGeriClick();        // logo: back to the editor
    void LogoOnaylaClick();      // logo: save the logo

    // Asks for the picture file; by default a file dialog. Tests answer it themselves.
    void setChooseFile(std::function<QString(QWidget*)> choose) {
        m_chooseFile = std::move(choose);
    }
    // Deletes the current company record after confirmation; true when it is gone (service
    // and T_Firma). Without one the delete command stays disabled.
    void setDeleteWindow(std::function<bool(QWidget*)> open);

    const std::optional<QByteArray>& pendingLogo() const { return m_pendingLogo; }
    bool logoChanged() const { return m_logoChanged; }

    QStackedWidget* Pages = nullptr;
    velor::widgets::DBGrid* DBGrid1 = nullptr;
    velor::widgets::Button* Button2 = nullptr;            // Değiştir
    velor::widgets::Button* Button3 = nullptr;            // Sil
    velor::widgets::Button* Button4 = nullptr;            // Firma Hesabını Aç
    QComboBox* ComboBox1 = nullptr;                       // Dönem
    QComboBox* ComboBox2 = nullptr;                       // P.Birim
    QLineEdit* Edit1 = nullptr;                           // Unvan
    QLineEdit* Edit2 = nullptr;                           // Yetkili
    QLineEdit* Edit3 = nullptr;                           // Gsm
    QLineEdit* Edit4 = nullptr;                           // Telefon
    QLineEdit* Edit5 = nullptr;                           // Faks
    QLineEdit* Edit6 = nullptr;                           // Adres
    QLineEdit* Edit7 = nullptr;                           // İl
    QLineEdit* Edit8 = nullptr;                           // İlçe
    QLineEdit* Edit9 = nullptr;                           // V. Daire
    QLineEdit* Edit10 = nullptr;                          // TC - V.No
    QLineEdit* Edit11 = nullptr;                          // E-Posta
    QLineEdit* Edit12 = nullptr;                          // Web
    QCheckBox* CheckBox1 = nullptr;                       // Aktif / Pasif
    velor::widgets::Button* Button7 = nullptr;            // Geri / Kapat
    velor::widgets::ImageButton* Button6 = nullptr;       // Logo Ekle
    velor::widgets::Button* Button5 = nullptr;            // Onayla
    QLabel* Image1 = nullptr;                             // the logo, 200 × 70
    velor::widgets::Button* SpeedButton1 = nullptr;       // Gözat
    velor::widgets::Button* bsSkinSpeedButton1 = nullptr; // Sil
    velor::widgets::Button* Button9 = nullptr;            // Geri
    velor::widgets::Button* Button8 = nullptr;            // Onayla
    velor::company::CompanySwitchTimer TimerFirmaSec;

protected:
    bool windowKey(QKeyEvent* event) override;
    bool enterMovesOn(QWidget* focus) const override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildListPage();
    QWidget* buildEditorPage();
    QWidget* buildLogoPage();
    QList<QLineEdit*> edits() const;
    void showPage(Page page);
    void focusPage();
    void backToList();
    // Management mode goes back to the list; single-company mode ends with `result`.
    void finish(int result);
    bool recordChanged() const;
    bool saveRecord();
    void storeRecord();
    void showLogo(const QByteArray& jpeg);

    int m_openedFor = 0;
    int m_rememberedStatus = 0;
    std::optional<QByteArray> m_pendingLogo;
    bool m_logoChanged = false;
    std::function<QString(QWidget*)> m_chooseFile;
    std::function<bool(QWidget*)> m_deleteWindow;
};

// Opens the company window (made on first use, kept) over `owner`; see Tfrm_Firma::Open.
int OpenFirma(QWidget* owner, int companyId);
