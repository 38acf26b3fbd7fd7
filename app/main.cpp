#include "core/CommonUtils.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velor Hesap Takip"));
    QApplication::setApplicationVersion(ProgramVersion());
    QLabel label(QStringLiteral("Velor Hesap Takip ") + ProgramVersion());
    label.setWindowTitle(QStringLiteral("Velor Hesap Takip"));
    label.resize(480, 200);
    label.show();
    return QApplication::exec();
}
