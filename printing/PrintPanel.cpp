/*
 * Builds the print window's right-hand column and hands every control to Tfrm_Print by assigning
 * the window's public members; no signal is connected here, since the window wires them
 * afterwards. From top to bottom the column holds the printer, page range, copies, paper size,
 * "Ayrıntılar", and bank and note, then a stretch and the command buttons, with the company button
 * in a row just above close. PaperSizeBox lets the window run a hook right before the paper list
 * opens.
 */
#include "printing/PrintPanel.h"

#include "printing/Print.h"

#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velor::printing {

using velor::widgets::Button;
using velor::widgets::ImageButton;

// The hook runs before the base class opens the list, while the current index still holds the size
// being left. With no hook set, the list simply opens.
void PaperSizeBox::showPopup() {
    if (beforePopup)
        beforePopup();
    QComboBox::showPopup();
}

namespace {

// Every caption gets the same object name, "PrintCaption", and goes straight into the column
// layout.
void addCaption(QVBoxLayout* v, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("PrintCaption"));
    v->addWidget(label);
}

// A line edit that takes only what `pattern` matches, at most `length` characters.
QLineEdit* limitedEdit(const char* name, const QString& text, int length, const char* pattern,
                       QWidget* parent) {
    // The edit is the validator's parent, so the validator is deleted with it. The length limit
    // and the pattern both restrict input.
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(length);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), edit));
    return edit;
}

} // namespace

QWidget* BuildPrintPanel(Tfrm_Print& w, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("PanelRight"));
    // The column has a fixed width, so resizing the window only changes the preview side.
    panel->setFixedWidth(260);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(6);

    addCaption(v, QStringLiteral("Hedef"), panel);
    w.PrinterBox = new QComboBox(panel);
    w.PrinterBox->setObjectName(QStringLiteral("ComboBox1"));
    v->addWidget(w.PrinterBox);

    addCaption(v, QStringLiteral("Sayfalar ( Ör. 1-5,8,11-13 )"), panel);
    // Accepts digits, commas and hyphens, at most 15 characters, e.g. "1-5,8,11-13". The pattern
    // checks only the characters, not whether the ranges are well formed.
    w.PagesEdit = limitedEdit("Edit1", QString(), 15, "[0-9,-]{0,15}", panel);
    v->addWidget(w.PagesEdit);

    addCaption(v, QStringLiteral("Kopya"), panel);
    auto* copies = new QHBoxLayout;
    // Starts at "1" and takes at most two digits, so 0 to 99 can be typed. The minus and plus
    // buttons next to it get their actions from the window.
    w.CopiesEdit = limitedEdit("Edit2", QStringLiteral("1"), 2, "[0-9]{0,2}", panel);
    w.MinusButton = new Button(QStringLiteral("-"), panel);
    w.PlusButton = new Button(QStringLiteral("+"), panel);
    for (Button* b : {w.MinusButton, w.PlusButton})
        b->setFixedWidth(34);
    copies->addWidget(w.CopiesEdit, 1);
    copies->addWidget(w.MinusButton);
    copies->addWidget(w.PlusButton);
    v->addLayout(copies);

    addCaption(v, QStringLiteral("Kağıt Boyutu"), panel);
    // This must be a PaperSizeBox: the window's wiring static_casts PaperBox to that type to set
    // beforePopup.
    w.PaperBox = new PaperSizeBox(panel);
    w.PaperBox->setObjectName(QStringLiteral("ComboBox2"));
    v->addWidget(w.PaperBox);

    w.DetailsButton = new Button(QStringLiteral("Ayrıntılar"), panel);
    v->addWidget(w.DetailsButton);
    v->addSpacing(8);

    w.BankCheck = new QCheckBox(QStringLiteral("Banka Ekle"), panel);
    velor::widgets::SetHint(w.BankCheck, QStringLiteral("Banka Ekle ( Ctrl+B )"));
    v->addWidget(w.BankCheck);
    // The bank list has no caption of its own and sits right under its check box.
    w.BankBox = new QComboBox(panel);
    v->addWidget(w.BankBox);
    w.NoteCheck = new QCheckBox(QStringLiteral("Not Ekle"), panel);
    velor::widgets::SetHint(w.NoteCheck, QStringLiteral("Notları Ekle ( Ctrl+N )"));
    v->addWidget(w.NoteCheck);
    v->addStretch(1);

    w.PrintButton =
        new Button(QStringLiteral("Yazdır"), QStringLiteral("Yazdır ( Ctrl+Y )"), panel);
    w.PrintButton->setAccent(true);
    w.MailButton =
        new Button(QStringLiteral("E-Posta"), QStringLiteral("E-Posta Gönder ( Ctrl+E )"), panel);
    w.SaveButton = new Button(QStringLiteral("Kaydet"), QStringLiteral("Kaydet ( Ctrl+K )"), panel);
    w.CompanyButton = new ImageButton(QStringLiteral("company"),
                                      QStringLiteral("Firma Bilgiler ve Logo ( Ctrl+F )"), panel);
    w.CloseButton = velor::widgets::MakeCloseButton(&w, panel);
    // Print, mail, save and close are appended after the stretch, in that order, so they sit at
    // the bottom.
    for (Button* b : {w.PrintButton, w.MailButton, w.SaveButton, w.CloseButton})
        v->addWidget(b);
    auto* companyRow = new QHBoxLayout;
    companyRow->addStretch(1);
    companyRow->addWidget(w.CompanyButton);
    // count() - 1 inserts before the last layout item, the close button, so the right-aligned
    // company button sits between save and close.
    v->insertLayout(v->count() - 1, companyRow);
    // Enter in the edits must not press a button.
    for (Button* b : panel->findChildren<Button*>())
        b->setAutoDefault(false);
    // The panel belongs to `parent`; the caller still has to add it to a layout.
    return panel;
}

} // namespace velor::printing
