#pragma once

#include "platform/report/Template.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velor::report {

// Reads a template in our XML format (README.md). Lengths are millimetres unless they carry a
// unit ("px", "mm", "cm", "pt"). Returns nothing and sets the error (with its line) for text
// that is not such a template.
std::optional<Report> ReadTemplate(const QByteArray& xml, QString* error = nullptr);
QByteArray WriteTemplate(const Report& report);

} // namespace velor::report
