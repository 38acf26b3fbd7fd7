/*
 * Builds the modal "Hakkında" dialog: a logo above three titled form sections (project, device,
 * maker) and a close button. The constructor lays out the fixed texts once and leaves the version
 * and device labels empty. showEvent fills those two labels on every showing, so they reflect the
 * data module at that moment. paintLogo draws the logo from an SVG into a pixmap, once at
 * construction and again whenever the look notifier reports a change. Clicked web links go to the
 * platform browser helper rather than being opened by Qt.
 */
#include "ui/shell/About.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/os/Browser.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "ui/shell/Main.h"
#include "ui/shell/WebSite.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

const QString SupportEmail = QStringLiteral("destek@velorhesaptakip.com");
const QString MakerName = QStringLiteral("Velor Yazılım ve Bilişim Hizmetleri");
const QString MakerEmail = QStringLiteral("info@velorhesaptakip.com");

// A label in the widget's own font, made bold; form() puts one above each section.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A web address that opens in the browser when clicked.
QLabel* linkLabel(const QString& url, const QString& text, QWidget* parent) {
    // The address and the shown text are both HTML-escaped before going into the anchor, so
    // characters such as "&" or "<" show as written instead of breaking the markup.
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()),
        parent);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With Qt's own opening off, a click reaches the browser only through the linkActivated
    // handler below.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString& link) { velor::os::OpenInBrowser(link); });
    return label;
}

// Lets the user select the text with the mouse and copy it, without editing it.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

Tfrm_About::Tfrm_About(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Hakkında")) {
    setObjectName(QStringLiteral("frm_About"));
    setModal(true);
    setMinimumWidth(460);

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(22, 4, 22, 18);
    layout->setSpacing(10);

    Logo = new QLabel(inputPanel());
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(Logo);

    // Adds a bold title to the column, then a form indented 12 pixels under it, and returns the
    // form for its rows; sections appear in the order this is called.
    auto form = [this, layout](const QString& title) {
        layout->addWidget(sectionTitle(title, inputPanel()));
        auto* f = new QFormLayout;
        f->setHorizontalSpacing(18);
        f->setVerticalSpacing(4);
        f->setContentsMargins(12, 0, 0, 0);
        layout->addLayout(f);
        return f;
    };

    QFormLayout* project = form(QStringLiteral("Proje Bilgileri"));
    project->addRow(QStringLiteral("Proje Adı"),
                    plainLabel(QStringLiteral("Velor Hesap Takip Sistemi "), inputPanel()));
    // Left empty here; showEvent writes the version each time the dialog opens.
    SurumLabel = plainLabel({}, inputPanel());
    SurumLabel->setObjectName(QStringLiteral("SurumLabel"));
    project->addRow(QStringLiteral("Sürüm No"), SurumLabel);
    project->addRow(
        QStringLiteral("Web Adresi"),
        linkLabel(velor::shell::WebSiteUrl(), velor::shell::WebSiteText(), inputPanel()));
    project->addRow(QStringLiteral("E-Posta"), plainLabel(SupportEmail, inputPanel()));
    project->addRow(QStringLiteral("Yardım"), linkLabel(velor::shell::HelpPageUrl(),
                                                        velor::shell::HelpPageUrl(), inputPanel()));

    QFormLayout* device = form(QStringLiteral("Cihaz Bilgileri"));
    // Left empty here; showEvent writes the device number each time the dialog opens.
    CihazNoLabel = plainLabel({}, inputPanel());
    CihazNoLabel->setObjectName(QStringLiteral("CihazNoLabel"));
    device->addRow(QStringLiteral("Cihaz No"), CihazNoLabel);

    QFormLayout* maker = form(QStringLiteral("Üretici Bilgileri"));
    maker->addRow(QStringLiteral("Üretici"), plainLabel(MakerName, inputPanel()));
    maker->addRow(QStringLiteral("Web Adresi"),
                  linkLabel(velor::shell::WebSiteUrl(), velor::shell::WebSiteText(), inputPanel()));
    maker->addRow(QStringLiteral("E-Posta"), plainLabel(MakerEmail, inputPanel()));

    auto* buttons = new QHBoxLayout;
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    buttons->addStretch(1);
    buttons->addWidget(KapatButton);
    layout->addLayout(buttons);
    // The dialog has nothing to accept, so closing is a reject.
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_About::reject);

    connect(velor::widgets::LookNotifier::instance(), &velor::widgets::LookNotifier::lookChanged,
            this, &Tfrm_About::paintLogo);
    // Drawn once now; the connection above redraws it on each look change.
    paintLogo();
}

void Tfrm_About::paintLogo() {
    QSvgRenderer svg(velor::widgets::PicturePath(QStringLiteral("logo-wide")));
    // If the picture cannot be loaded, the label keeps whatever pixmap it had, which is none at
    // construction.
    if (!svg.isValid())
        return;
    // Fits the SVG's natural size inside 260×64 and keeps its proportions; for example, a 520×100
    // drawing becomes 260×50.
    const QSize size = svg.defaultSize().scaled(QSize(260, 64), Qt::KeepAspectRatio);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio. At ratio 2 the 260×50 logo
    // is rendered into 520×100 pixels but still takes 260×50 on screen.
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter is ended before the pixmap goes to the label, so the drawing is finished when it
    // is shown.
    p.end();
    Logo->setPixmap(pm);
}

void Tfrm_About::showEvent(QShowEvent* event) {
    // Centred over the main window when there is one; otherwise ShellDialog's own placement
    // applies.
    if (frm_Main)
        setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    // The data module's values are used only when DM exists and the field is not empty. Otherwise
    // the version comes from ProgramVersion() and the device number from AdapterAddress().
    const QString version = DM && !DM->AppVersion.isEmpty() ? DM->AppVersion : ProgramVersion();
    const QString device = DM && !DM->MacID.isEmpty() ? DM->MacID : AdapterAddress();
    SurumLabel->setText(version);
    CihazNoLabel->setText(device);
    // Keyboard focus starts on the close button.
    KapatButton->setFocus();
}
