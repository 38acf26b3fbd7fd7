#pragma once

#include "platform/widgets/ShellDialog.h"
#include "ui/shell/GeneralSettings.h"

#include <QObject>

class QComboBox;

namespace velor::widgets {
class Button;
class ImageButton;
} // namespace velor::widgets

namespace velor::shell {

// Tells the screens that act on the general settings what "Genel Ayarlar" has just stored;
// the account list switches its quick search, category filter and passive accounts, and the
// movement screens their totals, by comparing the two.
class GeneralSettingsNotifier final : public QObject {
    Q_OBJECT
public:
    static GeneralSettingsNotifier* instance();

Q_SIGNALS:
    void settingsApplied(const velor::shell::GeneralSettings& previous,
                         const velor::shell::GeneralSettings& current);

private:
    GeneralSettingsNotifier() = default;
};

} // namespace velor::shell

// "Genel Ayarlar": the user's general preferences, stored in section VELOR of Setting.ini and
// held by the main window.
class Tfrm_Ayarlar final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Ayarlar(QWidget* owner);

    // Shows the values in the combos.
    void ShowSettings(const velor::shell::GeneralSettings& settings);
    // The values the combos hold; a combo without a choice keeps the value of `current`.
    velor::shell::GeneralSettings
    ChosenSettings(const velor::shell::GeneralSettings& current) const;

    // "Varsayılan Ayarlara Dön": the defaults in the combos, nothing stored.
    void VarsayilanClick();
    // Stores the choice, lets the screens act on what changed, and closes.
    void OnaylaClick();

    QComboBox* OturumCombo = nullptr;
    QComboBox* HatirlatmaCombo = nullptr;
    QComboBox* SiralaCombo = nullptr;    // the field
    QComboBox* SiralaYonCombo = nullptr; // "Artan" / "Azalan"
    QComboBox* SorguCombo = nullptr;
    QComboBox* KategoriCombo = nullptr;
    QComboBox* FTSAramaCombo = nullptr;
    QComboBox* PasifHesapCombo = nullptr;
    QComboBox* SilSifreSorCombo = nullptr;
    QComboBox* OKodAciklamaCombo = nullptr;
    QComboBox* AltToplamCombo = nullptr;
    velor::widgets::Button* OnaylaButton = nullptr;
    velor::widgets::Button* KapatButton = nullptr;
    velor::widgets::ImageButton* VarsayilanButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    velor::shell::GeneralSettings& settings();

    velor::shell::GeneralSettings m_ownSettings; // used only without a main window
};
