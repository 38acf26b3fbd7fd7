#include "core/CommonUtils.h"

#include <gtest/gtest.h>

#include <QUrl>

// Guards the exact payload bytes the service parses.
TEST(EncodeDataParam, SkipsEmptyItemsAndKeepsSecondEquals) {
    const QString encoded = EncodeDataParam({"a=1", "", "b=x=y"});
    const QByteArray raw = Base64Decode(QUrl::fromPercentEncoding(encoded.toLatin1()));
    EXPECT_EQ(raw, R"(a:2:{s:1:"a";s:1:"1";s:1:"b";s:3:"x=y";})");
}
