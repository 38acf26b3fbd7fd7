#pragma once

#include "ui/accounts/EntryWindowBase.h"
#include "ui/company/PageParts.h"

#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velor::widgets {
class Button;
} // namespace velor::widgets

// The year-end carry-over: after the user's password, the company, the new year and two
// options; the service copies the company into the new period, and the new period opens.
class Tfrm_Devir final : public velor::accounts::EntryWindowBase {
    Q_OBJECT
public:
    enum Page { PasswordPage, ChoicePage, ResultPage };

    explicit Tfrm_Devir(QWidget* owner);

    Page page() const;
    // The number the service gave the new period; 0 before a carry-over.
    int newCompanyId() const { return m_newCompanyId; }

    // ---- the window's steps ----
    void IleriClick();  // password page
    void GeriClick();   // choice page
    void OnaylaClick(); // choice page: carry over
    void TamamClick();  // result page

    QStackedWidget* Pages = nullptr;
    QLineEdit* Edit1 = nullptr; // Şifre
    QLabel* ImageCapsLock = nullptr;
    velor::widgets::Button* Button1 = nullptr; // İleri
    velor::widgets::Button* Button2 = nullptr; // Kapat
    QComboBox* ComboBox1 = nullptr;            // Devredilecek Firma
    QComboBox* ComboBox2 = nullptr;            // Yeni Dönem Yılı
    QComboBox* ComboBox3 = nullptr;            // Hatırlatmalar
    QComboBox* ComboBox4 = nullptr;            // Açıklamalar
    velor::widgets::Button* Button3 = nullptr; // Onayla
    velor::widgets::Button* Button4 = nullptr; // Geri
    QWidget* ResultBar = nullptr;              // the success picture, text and "Tamam"
    velor::widgets::Button* Button5 = nullptr; // Tamam
    velor::company::CompanySwitchTimer TimerFirmaSec;

protected:
    bool windowKey(QKeyEvent* event) override;
    bool enterMovesOn(QWidget* focus) const override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPasswordPage();
    QWidget* buildChoicePage();
    QWidget* buildResultPage();
    void showPage(Page page);
    void showPasswordPage();
    void fillCompanies();
    void companyChosen(int index);
    void updateCapsLock();
    // The service's number for the new period: above 0, else 0; -1 when the request failed.
    int requestCarryOver(int companyId);

    int m_newCompanyId = 0;
};

// Opens the carry-over window (made on first use, kept) over the main window.
void OpenDevir(QWidget* owner);
