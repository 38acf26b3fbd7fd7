/*
 * Makes the company logo from any picture. LogoPlacement finds where the picture goes, RenderLogo
 * draws it onto a white 200 × 70 picture, EncodeLogo turns that into JPEG bytes under the size
 * limit, and LogoWireText turns the bytes into the text sent with the request.
 */
#include "ui/company/Logo.h"

#include "core/CommonUtils.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velor::company {

QRect LogoPlacement(const QSize& source) {
    if (source.isEmpty())
        return {};
    // For 400 × 100 the ratios are 0.5 and 0.7, so 0.5 gives 200 × 50 at (0, 10). For 100 × 100
    // they are 2 and 0.7, so 70 × 70 at (130, 0).
    const double scale =
        std::min(double(LogoWidth) / source.width(), double(LogoHeight) / source.height());
    // std::rint rounds halves to even under the default rounding mode.
    const int width = std::max(1, int(std::rint(source.width() * scale)));
    const int height = std::max(1, int(std::rint(source.height() * scale)));
    return {LogoWidth - width, (LogoHeight - height) / 2, width, height};
}

QImage RenderLogo(const QImage& source) {
    if (source.isNull())
        return {};
    QImage logo(LogoWidth, LogoHeight, QImage::Format_RGB888);
    logo.fill(Qt::white);
    const QRect target = LogoPlacement(source.size());
    // Scaled beforehand, so that the drawing covers exactly its rectangle and a transparent
    // picture shows over the white.
    const QImage scaled =
        source.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&logo);
    painter.drawImage(target.topLeft(), scaled);
    return logo;
}

std::optional<QByteArray> EncodeLogo(const QImage& logo) {
    // Every quality encodes the whole picture again, and the first result within MaxLogoBytes
    // wins. A failed save gives up at once rather than trying a lower quality.
    for (const int quality : {95, 90, 85, 80, 75}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!logo.save(&buffer, "JPEG", quality))
            return std::nullopt;
        if (bytes.size() <= MaxLogoBytes)
            return bytes;
    }
    return std::nullopt;
}

QByteArray LogoWireText(const QByteArray& jpeg) {
    if (jpeg.isEmpty())
        return {};
    QByteArray text = Base64Encode(jpeg);
    // Only "+" is escaped; "/" and "=" stay as base64 writes them.
    text.replace("+", "%2B");
    return text;
}

} // namespace velor::company
