// libFuzzer target over the report template reader: designed templates come back from the
// service as stored text, so any bytes must give a template or an error, and a template that
// was read must write out and read back.

#include "platform/report/TemplateXml.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto report = velor::report::ReadTemplate(xml, &error);
    if (!report) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!velor::report::ReadTemplate(velor::report::WriteTemplate(*report)))
        std::abort();
    return 0;
}
