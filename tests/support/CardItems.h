#pragma once

#include <QStringList>

namespace velor::test {

// The fields the account card editor sends for a new card, for fixtures that make cards on the
// service; only what a test varies is named.
struct CariCard {
    QString unvan;
    QString kod;
    QString durum = QStringLiteral("1");
    QString kid = QStringLiteral("0");
    QString pbirim = QStringLiteral("TL");
    QString tarih = QStringLiteral("0");
    QString limit = QStringLiteral("0");
    QString bakiye = QStringLiteral("0");
};

inline QStringList CariCardItems(const CariCard& c) {
    return {"id=0",
            "tarih=" + c.tarih,
            "durum=" + c.durum,
            "kid=" + c.kid,
            "pbirim=" + c.pbirim,
            "kod=" + c.kod,
            "okod=",
            "unvan=" + c.unvan,
            "yetkili=",
            "gsm=",
            "tel=",
            "faks=",
            "adres=",
            "il=",
            "ilce=",
            "vd=",
            "vn=",
            "eposta=",
            "web=",
            "limit=" + c.limit,
            "bakiye=" + c.bakiye};
}

} // namespace velor::test
