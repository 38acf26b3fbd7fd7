#include "ServiceFixture.h"

#include "service/Picture.h"

#include <QBuffer>
#include <QImage>

namespace velor::service::test {
namespace {

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage logoImage(int width = 200, int height = 70) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, (x * 7) % height, qRgb(x % 256, 40, 200));
    return image;
}

// A 1 × 1 GIF (Qt writes no GIF).
const QByteArray TinyGif = QByteArray::fromHex(
    "474946383961010001008000000000ffffff21f90401000000002c00000000010001000002024401003b");

// Guards the picture check: the four formats with their sizes, and the forgeries and damaged
// files that must not pass for pictures.
TEST(PictureTest, RecognisesFormatsAndRefusesDamagedFiles) {
    const QByteArray jpeg = encoded(logoImage(), "JPEG", 95);
    const QByteArray png = encoded(logoImage(40, 30), "PNG");
    const QByteArray bmp = encoded(logoImage(3, 2), "BMP");
    const QByteArray header = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000");
    QByteArray zeroWidth = png;
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const struct {
        const char* name;
        QByteArray bytes;
        PictureInfo::Format format;
        int width, height;
    } cases[] = {
        {"jpeg", jpeg, PictureInfo::Jpeg, 200, 70},
        {"png", png, PictureInfo::Png, 40, 30},
        {"bmp", bmp, PictureInfo::Bmp, 3, 2},
        {"gif", TinyGif, PictureInfo::Gif, 1, 1},
        {"jpeg cut short", jpeg.left(jpeg.size() / 2), PictureInfo::Unknown, 0, 0},
        {"jpeg header only", header + "\xff\xd9", PictureInfo::Unknown, 0, 0},
        {"png without its end", png.left(png.size() - 12), PictureInfo::Unknown, 0, 0},
        {"png of zero width", zeroWidth, PictureInfo::Unknown, 0, 0},
        {"gif without trailer", TinyGif.chopped(1), PictureInfo::Unknown, 0, 0},
        {"bmp claiming more bytes", bmp.left(bmp.size() - 4), PictureInfo::Unknown, 0, 0},
        {"text", "<svg xmlns='http://www.w3.org/2000/svg'/>", PictureInfo::Unknown, 0, 0},
        {"empty", QByteArray(), PictureInfo::Unknown, 0, 0},
    };
    for (const auto& c : cases) {
        const PictureInfo info = InspectPicture(c.bytes);
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.width, c.width) << c.name;
        EXPECT_EQ(info.height, c.height) << c.name;
    }
}

class LogoTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (!HasFatalFailure())
            m_fid = QString::number(openDemoCompany());
    }
    // The logo parameter as the company window sends it: base64 with line breaks, "+" escaped.
    HttpReply save(const QByteArray& picture, const QString& fid) {
        QByteArray text = Base64Encode(picture);
        text.replace("+", "%2B");
        return post("islem=firma.set_firma_logo&logo=" + text + "&fid=" + fid.toLatin1() +
                    "&sess_id=" + m_sid);
    }
    QString m_fid;
};

// Guards the round trip: what the company window saves comes back byte for byte (the "+" of
// the base64 text included, and form bodies far over 8 KiB), and an empty logo removes it.
TEST_F(LogoTest, RoundTripAndRemoval) {
    EXPECT_EQ(call("firma.get_firma_logo", "&fid=" + m_fid).text(), "");
    bool anyPlus = false;
    for (const QByteArray& picture : {encoded(logoImage(), "JPEG", 95), encoded(logoImage(), "PNG"),
                                      TinyGif, encoded(logoImage(), "BMP")}) {
        anyPlus = anyPlus || Base64Encode(picture).contains('+');
        const HttpReply saved = save(picture, m_fid);
        EXPECT_EQ(saved.text(), "OK") << saved.status;
        const HttpReply back = call("firma.get_firma_logo", "&fid=" + m_fid);
        EXPECT_EQ(Base64Decode(back.text().trimmed().toLatin1()), picture);
    }
    EXPECT_TRUE(anyPlus);
    EXPECT_EQ(save(QByteArray(), m_fid).text(), "OK");
    EXPECT_EQ(call("firma.get_firma_logo", "&fid=" + m_fid).text(), "");
}

// Guards the refusals: not a picture, too large, not base64, another account's company, no
// session; a refused save keeps the stored logo.
TEST_F(LogoTest, RefusalsKeepTheStoredLogo) {
    const QByteArray logo = encoded(logoImage(), "JPEG", 95);
    ASSERT_EQ(save(logo, m_fid).text(), "OK");
    std::int64_t foreign = 0;
    addAccount("baska@velor.test", "parola123", true, &foreign);

    QByteArray huge = encoded(logoImage(), "BMP");
    huge.append(QByteArray(400 * 1024, 'x'));
    EXPECT_EQ(save("GIF89a and then some text", m_fid).status, 400);
    EXPECT_EQ(save(encoded(logoImage(), "JPEG").left(500), m_fid).status, 400);
    EXPECT_EQ(save(huge, m_fid).status, 400);
    EXPECT_EQ(
        post("islem=firma.set_firma_logo&logo=@@@@&fid=" + m_fid.toLatin1() + "&sess_id=" + m_sid)
            .status,
        400);
    EXPECT_EQ(save(logo, QString::number(foreign)).status, 403);
    EXPECT_EQ(call("firma.get_firma_logo", "&fid=" + QString::number(foreign)).status, 403);
    EXPECT_EQ(post("islem=firma.get_firma_logo&fid=" + m_fid.toLatin1()).status, 403);
    EXPECT_EQ(Base64Decode(call("firma.get_firma_logo", "&fid=" + m_fid).body), logo);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM company_logo"), 1);
}

// Guards the carry-over: the new period starts with the old one's logo, and a carried-over
// period's logo may still change (it is print dress, not the period's books).
TEST_F(LogoTest, LogoFollowsTheCarryOverAndStaysChangeable) {
    const QByteArray logo = encoded(logoImage(), "JPEG", 95);
    ASSERT_EQ(save(logo, m_fid).text(), "OK");
    const QString successor =
        call("firma.firma_devir", "&fid=" + m_fid + "&ydonem=2099&hatirlatma=0&formdata=0").text();
    ASSERT_GT(successor.toLongLong(), 0);
    EXPECT_EQ(Base64Decode(call("firma.get_firma_logo", "&fid=" + successor).body), logo);
    EXPECT_EQ(save(TinyGif, m_fid).text(), "OK");
    EXPECT_EQ(Base64Decode(call("firma.get_firma_logo", "&fid=" + m_fid).body), TinyGif);
}

} // namespace
} // namespace velor::service::test
