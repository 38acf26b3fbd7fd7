/*
 * Drives the report-mailing dialog, a stacked widget with a compose panel and a result panel. Open
 * fills the compose panel for the print window's report and shows it modally. GonderClick checks
 * the sender settings and the recipient, switches to the waiting view, exports the prepared report
 * to a file in the settings folder, fills TVLRMail from the data module's SMTP values and the
 * company record, and calls Send. The mail component reports back through OnResult, which shows
 * either success or the server's error. The message text is held in s_remembered: read from the
 * settings file on first use, replaced after each successful send, and written back only when the
 * keep box is checked.
 */
#include "mail/EPosta.h"

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "mail/EPostaAyar.h"
#include "platform/report/Export.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Msg.h"
#include "printing/Print.h"
#include "ui/lists/ListPage.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

// A QPointer, so it becomes null if the window is ever destroyed, and OpenMail then builds a new
// one.
QPointer<Tfrm_EPosta> frm_EPosta;

namespace {

using velor::report::ExportFormat;
using velor::widgets::Button;
namespace fld = velor::data::fld;

// The section and key under which the remembered message is stored in the settings file.
const QString Section = QStringLiteral("VELOR");
const QString MessageKey = QStringLiteral("EMsg");
// Used for the dialog's message whenever the remembered message is blank or only whitespace; it is
// never written to the file by itself.
const QString DefaultMessage =
    QStringLiteral("İlgili rapor tarafınıza ekte dosya olarak gönderilmiştir. İyi Çalışmalar...");

// The file types offered, in the box's order.
struct FileType {
    // The export format that exportReport writes for this entry.
    ExportFormat format;
    // The text shown in the file-type box.
    const char* item;
};
// The position of an entry here is its index in FileTypeBox, because buildCompose adds the items
// in this order; exportReport looks the format up by that index.
const FileType FileTypes[] = {
    {ExportFormat::Pdf, "PDF - Adobe Reader Dosyası"},
    {ExportFormat::Xls, "XLS - Microsoft Excel Dosyası"},
    {ExportFormat::Xlsx, "XLSX - Microsoft Excel Dosyası"},
    {ExportFormat::Doc, "DOC - Microsoft Word Dosyası"},
    {ExportFormat::Ods, "ODS - Open Office Dosyası"},
    {ExportFormat::Odt, "ODT - Open Office Dosyası"},
};

// Read once, then kept in memory for the whole program, saved or not.
std::optional<QString> s_remembered;

// Prefers the main window's folder while it exists, otherwise falls back to SettingsFolder().
QString settingsFolder() {
    return frm_Main ? frm_Main->SettingsFolder : SettingsFolder();
}

// Scans T_Firma for the first row whose ID equals the main window's CompanyID and returns the
// requested field, trimmed. Without a data module, without a main window, or with no matching row,
// it returns an empty string, so that signature line stays empty.
QString companyField(int field) {
    if (!DM || !frm_Main)
        return {};
    const auto& firms = DM->T_Firma;
    for (const velor::table::RecordId rec : firms.allRecords())
        if (firms.integer(rec, fld::Firma::ID) == frm_Main->CompanyID)
            return firms.text(rec, field).trimmed();
    return {};
}

} // namespace

// The file is read only while the optional is unset. An empty string read from the file still sets
// it, so a missing key is not looked up again.
QString RememberedMailMessage() {
    if (!s_remembered)
        s_remembered = velor::core::IniFile(velor::core::SettingsFileName(settingsFolder()))
                           .ReadString(Section, MessageKey, QString());
    return *s_remembered;
}

// Splits on "^" and drops a single trailing empty piece. For example, "a^b^" gives ["a","b"],
// "a^^" gives ["a",""], and "" gives an empty list.
QStringList MailMessageLines(const QString& remembered) {
    QStringList lines = remembered.split(u'^');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString MailCaFile() {
    // A non-empty environment variable wins over the settings file. An empty result from both
    // sources is returned as it is.
    const QString env = qEnvironmentVariable("VELOR_MAIL_CA");
    if (!env.isEmpty())
        return env;
    return velor::core::IniFile(velor::core::SettingsFileName(settingsFolder()))
        .ReadString(QStringLiteral("EPOSTA"), QStringLiteral("CaFile"), QString());
}

Tfrm_EPosta::Tfrm_EPosta(QWidget* parent)
    : MailDialog(parent, QStringLiteral("E-Posta Gönder")) {
    setObjectName(QStringLiteral("frm_EPosta"));
    setModal(true);
    setFixedSize(600, 520);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    Panels = new QStackedWidget(inputPanel());
    layout->addWidget(Panels);
    // The compose panel is added first and the result panel second. The other methods switch
    // between them by widget rather than by index.
    Panels->addWidget(buildCompose());
    Panels->addWidget(buildResult());
    Mail = new TVLRMail(this);
    // The mail component's pointer argument is dropped; the result is forwarded to this window's
    // OnResult.
    Mail->OnResult = [this](TVLRMail*, bool success, const QString& message) {
        OnResult(success, message);
    };
}

QWidget* Tfrm_EPosta::buildCompose() {
    ComposePanel = new QWidget(Panels);
    ComposePanel->setObjectName(QStringLiteral("ComposePanel"));
    auto* v = new QVBoxLayout(ComposePanel);
    v->setContentsMargins(24, 10, 24, 18);
    v->setSpacing(8);
    auto* form = new QFormLayout;
    form->setSpacing(8);
    FileTypeBox = new QComboBox(ComposePanel);
    FileTypeBox->setObjectName(QStringLiteral("FileTypeBox"));
    // Items are added in FileTypes order, which keeps the box index and the array index in step.
    for (const FileType& t : FileTypes)
        FileTypeBox->addItem(QString::fromUtf8(t.item));
    RecipientEdit = new QLineEdit(ComposePanel);
    RecipientEdit->setObjectName(QStringLiteral("RecipientEdit"));
    RecipientEdit->setMaxLength(100);
    velor::widgets::SetHint(RecipientEdit,
                            QStringLiteral("Birden fazla alıcıya göndermek için e-posta "
                                           "adreslerini Noktalı Virgül (;) ile ayırın."));
    SubjectEdit = new QLineEdit(ComposePanel);
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    SubjectEdit->setMaxLength(100);
    // Gives the three single-line inputs the same minimum height.
    for (QWidget* w : {static_cast<QWidget*>(FileTypeBox), static_cast<QWidget*>(RecipientEdit),
                       static_cast<QWidget*>(SubjectEdit)})
        w->setMinimumHeight(30);
    form->addRow(QStringLiteral("Rapor Dosyası"), FileTypeBox);
    form->addRow(QStringLiteral("Alıcı E-Posta"), RecipientEdit);
    form->addRow(QStringLiteral("Konu Başlığı"), SubjectEdit);
    v->addLayout(form);
    MessageMemo = new QPlainTextEdit(ComposePanel);
    MessageMemo->setObjectName(QStringLiteral("MessageMemo"));
    MessageMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MessageMemo->setTabChangesFocus(true);
    v->addWidget(MessageMemo, 1);
    KeepMessageCheck = new QCheckBox(QStringLiteral("Mesajı bu şekilde sakla"), ComposePanel);
    KeepMessageCheck->setObjectName(QStringLiteral("KeepMessageCheck"));
    SenderLabel = new QLabel(ComposePanel);
    SenderLabel->setObjectName(QStringLiteral("SenderLabel"));
    // Plain text, so an SMTP user name is never rendered as rich text.
    SenderLabel->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout;
    row->addWidget(KeepMessageCheck);
    row->addStretch(1);
    row->addWidget(SenderLabel);
    v->addLayout(row);

    KapatButton = velor::widgets::MakeCloseButton(this, ComposePanel);
    GonderButton = new Button(QStringLiteral("Gönder"), QStringLiteral("E-Posta Gönder ( Ctrl+G )"),
                              ComposePanel);
    GonderButton->setAccent(true);
    SettingsButton = new velor::widgets::ImageButton(
        QStringLiteral("tools"), QStringLiteral("E-Posta Ayarları ( Ctrl+A )"), ComposePanel);
    SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    v->addLayout(velor::widgets::MakeButtonRow({SettingsButton}, {KapatButton, GonderButton}));
    // The Kapat button is wired by MakeCloseButton. Only Gönder and the settings button are
    // connected here.
    connect(GonderButton, &QPushButton::clicked, this, &Tfrm_EPosta::GonderClick);
    connect(SettingsButton, &QToolButton::clicked, this, &Tfrm_EPosta::AyarlarClick);
    return ComposePanel;
}

// Every result widget is laid out once. showWaiting and OnResult then decide which of them are
// visible for the current state.
QWidget* Tfrm_EPosta::buildResult() {
    ResultPanel = new QWidget(Panels);
    ResultPanel->setObjectName(QStringLiteral("ResultPanel"));
    auto* v = new QVBoxLayout(ResultPanel);
    v->setContentsMargins(24, 10, 24, 18);
    v->setSpacing(10);
    v->addStretch(1);
    Waiting = new velor::widgets::LoadingPicture(ResultPanel);
    WaitingLabel =
        new QLabel(QStringLiteral("E-Posta gönderilirken, lütfen bekleyin..."), ResultPanel);
    SuccessPicture = new QLabel(ResultPanel);
    SuccessPicture->setObjectName(QStringLiteral("SuccessPicture"));
    SuccessPicture->setPixmap(velor::widgets::Picture(QStringLiteral("check")).pixmap(64, 64));
    SuccessLabel = new QLabel(QStringLiteral("E-Posta Başarıyla Gönderildi"), ResultPanel);
    QFont f = SuccessLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 3);
    SuccessLabel->setFont(f);
    for (QLabel* l : {WaitingLabel, SuccessPicture, SuccessLabel}) {
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    ErrorMemo = new QPlainTextEdit(ResultPanel);
    ErrorMemo->setObjectName(QStringLiteral("ErrorMemo"));
    ErrorMemo->setReadOnly(true);
    ErrorMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(ErrorMemo, 4);
    v->addStretch(1);
    AyarlarButton = new Button(QStringLiteral("Ayarlar"),
                               QStringLiteral("E-Posta Ayarları ( Ctrl+A )"), ResultPanel);
    // Geri has the same Ctrl+G hint as Gönder; windowKey decides which button the key presses from
    // the panel that is shown.
    GeriButton = new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), ResultPanel);
    TamamButton =
        new Button(QStringLiteral("Tamam"), QStringLiteral("Tamam ( Ctrl+T )"), ResultPanel);
    TamamButton->setAccent(true);
    v->addLayout(velor::widgets::MakeButtonRow({AyarlarButton}, {GeriButton, TamamButton}));
    connect(AyarlarButton, &QPushButton::clicked, this, &Tfrm_EPosta::AyarlarClick);
    connect(GeriButton, &QPushButton::clicked, this, &Tfrm_EPosta::GeriClick);
    // Tamam closes the dialog, which ends the exec() call in Open.
    connect(TamamButton, &QPushButton::clicked, this, &Tfrm_EPosta::accept);
    return ResultPanel;
}

// ---- opening ----

QString Tfrm_EPosta::recipientOfShownAccount() const {
    // Returns the address only when screen 1 is a MovementPage that is visible and showing
    // movements. In every other case the recipient box starts empty.
    if (!DM || !frm_Main)
        return {};
    auto* page = dynamic_cast<velor::lists::MovementPage*>(frm_Main->Screen(1));
    if (!page || !frm_Main->Screen(1)->isVisible() || !page->MovementsShown())
        return {};
    // Looks up the card of the account whose movements are loaded. If that account has no card,
    // the result is empty.
    const velor::table::RecordId rec = DM->CariCardRecord(DM->LoadedCariID);
    if (rec == velor::table::NoRecord)
        return {};
    return DM->T_CariKart.text(rec, fld::CariKart::EPOSTA).trimmed();
}

void Tfrm_EPosta::Open(Tfrm_Print* print) {
    // Kept as a QPointer, so exportReport notices if the print window has gone away since the
    // dialog opened.
    m_print = print;
    setCentreOver(print);
    SenderLabel->setText(DM ? DM->SmtpUser : QString());
    // Every time the dialog opens, it resets to the first file type (PDF), the shown account's
    // address, the report's name as subject, and an unchecked keep box.
    FileTypeBox->setCurrentIndex(0);
    RecipientEdit->setText(recipientOfShownAccount());
    SubjectEdit->setText(print ? print->engine().report().name() : QString());
    // This call must come before the dereference on the next line, because it is what sets
    // s_remembered. A blank remembered message is replaced by the default in memory only.
    if (RememberedMailMessage().trimmed().isEmpty())
        s_remembered = DefaultMessage;
    // The "^" separators become the memo's line breaks, so "a^b" shows as two lines.
    MessageMemo->setPlainText(MailMessageLines(*s_remembered).join(u'\n'));
    KeepMessageCheck->setChecked(false);
    Panels->setCurrentWidget(ComposePanel);
    // The cursor goes to the recipient box when it is empty, otherwise to the subject.
    if (RecipientEdit->text().isEmpty())
        RecipientEdit->setFocus();
    else
        SubjectEdit->setFocus();
    // Blocks until Tamam or Kapat closes the dialog. Sending happens inside this modal loop.
    exec();
}

// ---- sending ----

void Tfrm_EPosta::showWaiting() {
    // Shows the result panel and hides every outcome widget, so nothing from an earlier send stays
    // visible. OnResult later shows the matching set.
    Panels->setCurrentWidget(ResultPanel);
    Waiting->showCentered(-40);
    WaitingLabel->show();
    for (QWidget* w : {static_cast<QWidget*>(SuccessPicture), static_cast<QWidget*>(SuccessLabel),
                       static_cast<QWidget*>(ErrorMemo), static_cast<QWidget*>(AyarlarButton),
                       static_cast<QWidget*>(TamamButton), static_cast<QWidget*>(GeriButton)})
        w->hide();
}

bool Tfrm_EPosta::exportReport(QString* error) {
    // The print window must still exist and hold a prepared report. Otherwise the send stops with
    // a message shown in the result panel.
    if (!m_print || !m_print->prepared()) {
        *error = QStringLiteral("Gönderilecek rapor hazır değil.");
        return false;
    }
    // qMax turns the box's -1 (no selection) into 0, which selects PDF.
    const ExportFormat format = FileTypes[qMax(0, FileTypeBox->currentIndex())].format;
    // The settings folder may not exist yet. The export writes into it.
    QDir().mkpath(settingsFolder());
    // The name is the report's file name plus the format's extension in the settings folder, so
    // every send of the same report and type reuses one path.
    m_attachment =
        QDir(settingsFolder())
            .filePath(velor::printing::ReportFileName(m_print->engine().report().name()) + u'.' +
                      velor::report::ExportExtension(format));
    // Clears any file left at that path by an earlier send before the export writes a new one.
    QFile::remove(m_attachment);
    QString why;
    if (velor::report::ExportReport(*m_print->prepared(), format, m_attachment, {}, &why))
        return true;
    *error = QStringLiteral("Rapor dosyası oluşturulamadı: ") + m_attachment +
             (why.isEmpty() ? QString() : u'\n' + why);
    return false;
}

void Tfrm_EPosta::GonderClick() {
    // Acts only from the compose panel. While the result panel shows, a click or Ctrl+G must not
    // start a second send.
    if (!DM || Panels->currentWidget() != ComposePanel)
        return;
    if (DM->SmtpUser.isEmpty()) {
        ShowMsg(QStringLiteral("E-Posta Ayarları Yapılandırılmamış. Lütfen Kontrol Ediniz."),
                QStringLiteral("E-Posta Ayarları"), this, 1);
        // The settings wizard is opened with this window as its owner, so a successful save calls
        // SettingsSaved here.
        OpenMailSettings(this);
        return;
    }
    // A recipient is required, but only for being non-empty. Several addresses separated by
    // semicolons go through unchanged.
    if (RecipientEdit->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen Alıcı E-Posta alanını boş bırakmayınız."),
                QStringLiteral("Alıcı E-Posta Yok"), this, 1);
        RecipientEdit->setFocus();
        return;
    }
    // The waiting view is shown before the export. An export failure then appears in the result
    // panel through OnResult, just like a mail error.
    showWaiting();
    QString error;
    if (!exportReport(&error)) {
        OnResult(false, error);
        return;
    }
    Mail->Host = DM->SmtpHost;
    Mail->Port = DM->SmtpPort;
    // Whatever the stored choice, the mail goes over TLS.
    Mail->UseSSL = true;
    Mail->Username = DM->SmtpUser;
    // The stored password is Base64 of its UTF-8 bytes; this reverses SaveSettings in the settings
    // wizard.
    Mail->Password = QString::fromUtf8(Base64Decode(DM->SmtpPassword.toLatin1()));
    Mail->ToAddr = RecipientEdit->text().trimmed();
    Mail->Subject = SubjectEdit->text().trimmed();
    // The memo's lines become the body. After a successful send OnResult joins them with "^" to
    // remember them.
    Mail->Body = MessageMemo->toPlainText().split(u'\n');
    // The signature fields come from the current company's record and are empty when it is not
    // found.
    Mail->ImzYetkili = companyField(fld::Firma::YETKILI);
    Mail->ImzUnvan = companyField(fld::Firma::UNVAN);
    Mail->ImzGsm = companyField(fld::Firma::GSM);
    Mail->ImzTel = companyField(fld::Firma::TEL);
    Mail->ImzEPosta = companyField(fld::Firma::EPOSTA);
    Mail->ImzWeb = companyField(fld::Firma::WEB);
    Mail->Attach = m_attachment;
    Mail->CaFile = MailCaFile();
    // The outcome arrives through the OnResult callback set in the constructor.
    Mail->Send();
}

void Tfrm_EPosta::OnResult(bool success, const QString& message) {
    Waiting->hide();
    WaitingLabel->hide();
    if (success) {
        // Even when the keep box is unchecked, the sent text becomes the default for the rest of
        // this run. For example, lines ["Merhaba","","Selam"] are stored as "Merhaba^^Selam".
        s_remembered = Mail->Body.join(u'^');
        if (KeepMessageCheck->isChecked())
            velor::core::IniFile(velor::core::SettingsFileName(settingsFolder()))
                .WriteString(Section, MessageKey, *s_remembered);
        SuccessPicture->show();
        SuccessLabel->show();
        TamamButton->show();
        TamamButton->setFocus();
        return;
    }
    // The server's message goes last, after fixed guidance lines separated by blank lines.
    ErrorMemo->setPlainText(
        QStringList{QStringLiteral("E-POSTA GÖNDERİLEMEDİ !!!"), QString(),
                    QStringLiteral("E-Posta ayarlarınızın doğru yapılandırıldığından emin olun ve "
                                   "tekrar deneyin."),
                    QString(),
                    QStringLiteral("Kullandığınız e-posta servisinden gelen Hata Mesajı aşağıda "
                                   "yer almaktadır."),
                    QString(), message}
            .join(u'\n'));
    ErrorMemo->show();
    AyarlarButton->show();
    GeriButton->show();
    // After a failure the focus lands on Ayarlar, since the settings are the likely thing to
    // change.
    AyarlarButton->setFocus();
}

void Tfrm_EPosta::AyarlarClick() {
    OpenMailSettings(this);
}

// Returns to the compose panel with everything typed still in place, so the user can correct it
// and send again.
void Tfrm_EPosta::GeriClick() {
    Panels->setCurrentWidget(ComposePanel);
    RecipientEdit->setFocus();
}

void Tfrm_EPosta::SettingsSaved() {
    SenderLabel->setText(DM ? DM->SmtpUser : QString());
    // After a new save, a finished send goes back to the compose panel so it can be retried. While
    // a send is still running, the result panel stays.
    if (Panels->currentWidget() == ResultPanel && !Mail->sending())
        Panels->setCurrentWidget(ComposePanel);
}

// ---- keys ----

bool Tfrm_EPosta::windowKey(QKeyEvent* event) {
    // The keypad flag is masked out, so Ctrl with a keypad key still counts. Any other extra
    // modifier, such as Ctrl+Shift, is not handled here.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::ControlModifier)
        return false;
    const bool compose = Panels->currentWidget() == ComposePanel;
    // A hidden button is not clicked, but the key is still reported as handled, so Ctrl+G on a
    // panel whose button is hidden does nothing further.
    auto press = [](QAbstractButton* b) {
        if (!b->isHidden())
            b->click();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_G:
        // Ctrl+G is Gönder on the compose panel and Geri on the result panel; Ctrl+A opens the
        // settings on either panel.
        return compose ? press(GonderButton) : press(GeriButton);
    case Qt::Key_A:
        return compose ? press(SettingsButton) : press(AyarlarButton);
    case Qt::Key_T:
        // Ctrl+T exists only on the result panel.
        return compose ? false : press(TamamButton);
    default:
        return false;
    }
}

// ---- the one way in ----

void OpenMail(Tfrm_Print* print) {
    // Without a data module there are no settings or report data, so nothing opens.
    if (!DM)
        return;
    if (!frm_EPosta)
        frm_EPosta = new Tfrm_EPosta(frm_Main); // owned by the main window
    frm_EPosta->Open(print);
}
