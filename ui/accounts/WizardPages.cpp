/*
 * Builds the parts that the step-by-step windows share: labels that wrap, headings, named option
 * boxes, and the password row with its Caps Lock warning. A page adds the row with AddPasswordRow
 * when it is built. Before a step goes on, it passes that row's edit to PasswordAccepted, which
 * compares the typed password's hash with the hash the data module holds.
 */
#include "ui/accounts/WizardPages.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace velor::wizard {

QLabel* WrappedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* Heading(const QString& text, QWidget* parent, qreal scale) {
    QLabel* label = WrappedText(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // The size scales from the label's current point size; a 9 pt font with the default scale of
    // 1.5 becomes 13.5 pt.
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

QComboBox* OptionBox(const char* objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setMinimumHeight(28);
    return box;
}

PasswordRow AddPasswordRow(QBoxLayout* layout, QWidget* page) {
    auto* form = new QFormLayout;
    PasswordRow row;
    row.edit = new QLineEdit(page);
    row.edit->setObjectName(QStringLiteral("Edit1"));
    row.edit->setEchoMode(QLineEdit::Password);
    row.edit->setMinimumHeight(30);
    row.edit->setMaximumWidth(260);
    form->addRow(QStringLiteral("Şifre"), row.edit);
    row.capsLock = MakeCapsLockLabel(page, QColor(220, 30, 30));
    form->addRow(QString(), row.capsLock);
    layout->addLayout(form);
    return row;
}

bool PasswordAccepted(QLineEdit* edit, QWidget* owner) {
    // Trimming writes back into the edit, so spaces typed around the password never count, and the
    // user sees the trimmed text.
    edit->setText(edit->text().trimmed());
    if (edit->text().isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen Şifre alanını boş bırakmayınız."),
                QStringLiteral("Şifre Yok"), owner, 1);
        edit->setFocus();
        return false;
    }
    // When there is no data module, the password is refused as wrong, so nothing passes without a
    // hash on file to compare against.
    if (!DM || PasswordHash(edit->text()) != DM->PasswordHashOnFile) {
        ShowMsg(QStringLiteral("Girilen şifre yanlış. Lütfen kontrol edip tekrar deneyin."),
                QStringLiteral("Şifre Yanlış !"), owner, 1);
        // With the wrong text selected, the next keystroke replaces it.
        edit->selectAll();
        edit->setFocus();
        return false;
    }
    return true;
}

} // namespace velor::wizard
