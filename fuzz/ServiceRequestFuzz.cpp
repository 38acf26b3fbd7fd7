// libFuzzer target over what the service reads from any caller before it knows who asks: the
// form body, the serialized payload inside it, and the picture check of a company logo. None
// may crash, and a refusal must be a Refusal (answered 400), never another exception.

#include "core/AmountLimit.h"
#include "service/Picture.h"
#include "service/Request.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace velor::service;

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Every typed reader on every name a form can hold: each either answers or refuses.
void readAll(const Fields& fields) {
    require(qsizetype(fields.items().size()) <= MaxFieldCount);
    for (const Fields::Item& item : fields.items()) {
        const char* name = item.first.constData();
        require(fields.find(name) == &item.second || item.first.contains('\0'));
        auto attempt = [](auto read) {
            try {
                read();
            } catch (const Refusal&) {
            }
        };
        attempt([&] { fields.text(name, TextLimit::Long); });
        attempt([&] { fields.integer(name); });
        attempt([&] { fields.date(name); });
        attempt([&] {
            const velor::Amount a = fields.amount(name);
            require(velor::IsWithinAmountLimit(a));
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int target = input.ConsumeIntegralInRange(0, 2);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));
    try {
        switch (target) {
        case 0:
            readAll(ParseForm(bytes));
            break;
        case 1:
            readAll(ParseSerialized(bytes));
            break;
        case 2: {
            const PictureInfo info = InspectPicture(bytes);
            require(info.format == PictureInfo::Unknown || (info.width > 0 && info.height > 0));
            break;
        }
        }
    } catch (const Refusal&) {
    }
    return 0;
}
