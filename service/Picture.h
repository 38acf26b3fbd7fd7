#pragma once

#include <QByteArray>

namespace velor::service {

// What a stored picture turned out to be.
struct PictureInfo {
    enum Format { Unknown, Jpeg, Png, Gif, Bmp } format = Unknown;
    int width = 0;
    int height = 0;
};

// Reads the container structure of a JPEG, PNG, GIF or BMP picture without decoding pixels:
// the signature, the header with the dimensions, and the end marker where the format has one.
// Anything else (or a truncated or inconsistent file) gives format Unknown.
PictureInfo InspectPicture(const QByteArray& bytes);

} // namespace velor::service
