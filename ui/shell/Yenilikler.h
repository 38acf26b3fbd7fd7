#pragma once

#include "platform/widgets/ShellDialog.h"

class QPlainTextEdit;

namespace velor::widgets {
class Button;
}

// The release notes compiled into the program: per version, newest first, a line
// "# Sürüm : " + version, an empty line, one "- " line per change and an empty line.
QString ReleaseNotes();

// "Yenilikler": the release notes.
class Tfrm_Yenilikler final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Yenilikler(QWidget* owner);

    QPlainTextEdit* Notes = nullptr;
    velor::widgets::Button* KapatButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
