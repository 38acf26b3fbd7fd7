/*
 * Serves the report templates compiled into the resource file: a fixed name list, a name built
 * from kind and paper size, the raw XML text, and a parsed Report with template scripts registered
 * first.
 */
#include "printing/BuiltinTemplates.h"

#include "platform/report/TemplateXml.h"
#include "printing/TemplateScripts.h"

#include <QFile>

// Resources of a static library must be pulled in by name, outside any namespace.
static void initTemplateResources() {
    Q_INIT_RESOURCE(templates);
}

namespace velor::printing {

QStringList BuiltinTemplateNames() {
    return {QStringLiteral("CARIKART_A4"),     QStringLiteral("KASAKART_A4"),
            QStringLiteral("BANKAKART_A4"),    QStringLiteral("HATIRLATMA_A4"),
            QStringLiteral("RAPORCARI_A4"),    QStringLiteral("CARIHESAP_A4"),
            QStringLiteral("KASAHESAP_A4"),    QStringLiteral("BANKAHESAP_A4"),
            QStringLiteral("CARIHESAP_80MM"),  QStringLiteral("KASAHESAP_80MM"),
            QStringLiteral("BANKAHESAP_80MM"), QStringLiteral("DATADETAY_A5"),
            QStringLiteral("DATADETAY_80MM")};
}

QString BuiltinTemplateName(const QString& kind, const QString& paperSize) {
    // Upper-casing makes the case of the kind and paper size irrelevant.
    return (kind + u'_' + paperSize).toUpper();
}

QByteArray BuiltinTemplateText(const QString& name) {
    // The static initialiser runs initTemplateResources once, on the first call.
    static const bool initialised = (initTemplateResources(), true);
    Q_UNUSED(initialised);
    // Only listed names are looked up, so any other name yields an empty array.
    if (!BuiltinTemplateNames().contains(name))
        return {};
    QFile f(QStringLiteral(":/templates/%1.xml").arg(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<velor::report::Report> LoadBuiltinTemplate(const QString& name, QString* error) {
    RegisterTemplateScripts();
    const QByteArray text = BuiltinTemplateText(name);
    // An empty result covers both an unknown name and an unreadable resource, and both are
    // reported the same way.
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("Rapor Bulunamadı : %1").arg(name);
        return std::nullopt;
    }
    return velor::report::ReadTemplate(text, error);
}

} // namespace velor::printing
