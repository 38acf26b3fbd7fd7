/*
 * Decides from an Accept-Encoding value whether a reply may be gzipped, and compresses it.
 * GzipWriter keeps one zlib deflate stream with gzip framing across write calls, so a streamed
 * reply can be compressed slice by slice and closed with the last slice; Gzip does the same in one
 * call.
 */
#include "service/ReplyGzip.h"

#include <zlib.h>

#include <cctype>
#include <stdexcept>

namespace velor::service {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// "q=0", "q=0.0", "q=0.000": the coding is refused.
bool refusedByWeight(std::string_view params) {
    while (!params.empty()) {
        const std::size_t semicolon = params.find(';');
        const std::string_view param = trimmed(params.substr(0, semicolon));
        params =
            semicolon == std::string_view::npos ? std::string_view() : params.substr(semicolon + 1);
        const std::size_t equals = param.find('=');
        if (equals == std::string_view::npos ||
            !equalsNoCase(trimmed(param.substr(0, equals)), "q"))
            continue;
        const std::string_view value = trimmed(param.substr(equals + 1));
        return !value.empty() && value.find_first_not_of("0.") == std::string_view::npos;
    }
    return false;
}

} // namespace

bool AcceptsGzip(std::string_view header) {
    // The first item naming gzip or x-gzip decides: "gzip;q=0, x-gzip" gives false at once. A
    // wildcard "*" is not counted.
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        const std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string_view coding = trimmed(item.substr(0, semicolon));
        if (equalsNoCase(coding, "gzip") || equalsNoCase(coding, "x-gzip"))
            return semicolon == std::string_view::npos ||
                   !refusedByWeight(item.substr(semicolon + 1));
    }
    return false;
}

struct GzipWriter::Stream {
    z_stream z{};
};

GzipWriter::GzipWriter(int level)
    : m_z(std::make_unique<Stream>()) {
    // 15 window bits plus 16: a gzip header and trailer around the deflate data.
    if (deflateInit2(&m_z->z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
}

GzipWriter::~GzipWriter() {
    // Frees zlib's internal state whether or not the stream was finished.
    deflateEnd(&m_z->z);
}

QByteArray GzipWriter::write(QByteArrayView data, bool last) {
    z_stream& z = m_z->z;
    QByteArray out;
    // zlib takes a non-const pointer but only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
        // At least 16 KiB, or a quarter of the input for large slices.
        const qsizetype chunk = qMax<qsizetype>(16384, data.size() / 4);
        const qsizetype at = out.size();
        out.resize(at + chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = uInt(chunk);
        result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR)
            throw std::runtime_error("deflate failed");
        // Trims the unused tail of the chunk, keeping only bytes deflate produced.
        out.resize(at + chunk - qsizetype(z.avail_out));
    } while (z.avail_out == 0 || (last && result != Z_STREAM_END));
    return out;
}

QByteArray Gzip(QByteArrayView data, int level) {
    GzipWriter writer(level);
    return writer.write(data, true);
}

} // namespace velor::service
