#pragma once

#include "platform/widgets/ShellDialog.h"

#include <functional>

class QStackedWidget;

namespace velor::widgets {
class Button;
}

// Records on the service that the user has answered the current rating campaign, unless the
// account has already answered it. On success the title bar's rating button goes away.
// Returns true when it recorded.
bool RecordRating();

// "Uygulamayı Değerlendir": asks whether the user is content; a yes leads to the store page,
// a no to a thank-you.
class Tfrm_Puan final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Puan(QWidget* owner);

    void EvetClick();
    void HayirClick();
    void DahaSonraClick();
    void SimdiPuanVerClick();
    void KapatClick();

    QStackedWidget* Panels = nullptr;
    QWidget* SoruPanel = nullptr;     // "Deneyiminizden Memnun Kaldınız mı?"
    QWidget* DestekPanel = nullptr;   // "Bize Destek Olmak İster misiniz?"
    QWidget* TesekkurPanel = nullptr; // "Geri bildiriminiz için teşekkür ederiz"
    velor::widgets::Button* EvetButton = nullptr;
    velor::widgets::Button* HayirButton = nullptr;
    velor::widgets::Button* DahaSonraButton = nullptr;
    velor::widgets::Button* SimdiPuanVerButton = nullptr;
    velor::widgets::Button* KapatButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* panel(const QString& title, const QStringList& texts);
};
