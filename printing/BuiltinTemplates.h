#pragma once

#include "platform/report/Template.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velor::printing {

// The thirteen templates the program carries, by resource name ("CARIKART_A4").
QStringList BuiltinTemplateNames();
// The resource name for a print kind and paper size: "CariHesap", "80mm" -> "CARIHESAP_80MM".
QString BuiltinTemplateName(const QString& kind, const QString& paperSize);
// Loads a built-in template, its behaviour registered; nothing when there is none by that name.
std::optional<velor::report::Report> LoadBuiltinTemplate(const QString& name,
                                                         QString* error = nullptr);
// The XML text of a built-in template (what a user's designed copy starts from).
QByteArray BuiltinTemplateText(const QString& name);

} // namespace velor::printing
