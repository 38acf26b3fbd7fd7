#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <string_view>

namespace velor::service {

// zlib's fastest level: on list replies it compresses about as well as the default level
// (within a few per cent) at a fraction of the time (bench_service BM_GzipLevel).
constexpr int ReplyGzipLevel = 1;

// True when an Accept-Encoding header value names gzip (or x-gzip) without "q=0".
bool AcceptsGzip(std::string_view acceptEncoding);

// One gzip member written in slices: each slice is compressed as it comes and the member is
// finished with the last one, so a streamed reply is never held whole.
class GzipWriter final {
public:
    explicit GzipWriter(int level = ReplyGzipLevel);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    // The compressed bytes ready so far; with last, the rest of the member too. Throws
    // std::runtime_error when zlib fails.
    QByteArray write(QByteArrayView data, bool last);

private:
    struct Stream;
    std::unique_ptr<Stream> m_z;
};

// The whole text as one gzip member.
QByteArray Gzip(QByteArrayView data, int level = ReplyGzipLevel);

} // namespace velor::service
