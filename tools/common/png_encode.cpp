// PNG writing through libdeflate. The whole picture is compressed in one
// call at libdeflate's fastest level with no row filters: the pictures are
// few flat colours, where filters cost time and gain nothing, and the
// fastest level still makes smaller files than a stream compressor's default.
#include "common/png_encode.h"

#include <array>
#include <cstring>

#include <libdeflate.h>

#include "platform/files/safe_write.h"

namespace cellview {

namespace {

constexpr int kCompressionLevel = 1;
constexpr uint8_t kNoFilter = 0;
constexpr size_t kSpareBytes = 1;

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one chunk: length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    putBigEndian(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    putBigEndian(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

}  // namespace

void PngEncoder::CompressorFree::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }

PngEncoder::PngEncoder() : compressor_(libdeflate_alloc_compressor(kCompressionLevel)) {}
PngEncoder::~PngEncoder() = default;

uint8_t* PngEncoder::rowsFor(int width, int height, int bytesPerPixel) {
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel) + 1;
    rowsSize_ = rowBytes * static_cast<size_t>(height);
    rows_.resize(rowsSize_ + kSpareBytes);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) rows_[y * rowBytes] = kNoFilter;
    return rows_.data();
}

bool PngEncoder::write(const std::filesystem::path& path, int width, int height, PngColour colour,
                       const uint8_t* pixels, int bytesPerPixel, const uint8_t* palette, std::string& error) {
    return encode(width, height, colour, pixels, bytesPerPixel, palette, error) && placeAt(path, error);
}

bool PngEncoder::writeRgbFromIndices(const std::filesystem::path& path, int width, int height,
                                     const uint8_t* indices, const uint8_t* palette, std::string& error) {
    return encodeRgbFromIndices(width, height, indices, palette, error) && placeAt(path, error);
}

bool PngEncoder::placeAt(const std::filesystem::path& path, std::string& error) {
    return replaceFile(path, file_, error);
}

bool PngEncoder::encode(int width, int height, PngColour colour, const uint8_t* pixels, int bytesPerPixel,
                        const uint8_t* palette, std::string& error) {
    uint8_t* rows = rowsFor(width, height, bytesPerPixel);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::memcpy(rows + y * (rowBytes + 1) + 1, pixels + y * rowBytes, rowBytes);
    return finish(width, height, colour, palette, error);
}

bool PngEncoder::encodeRgbFromIndices(int width, int height, const uint8_t* indices, const uint8_t* palette,
                                      std::string& error) {
    // Each colour as four bytes, so that a pixel is one four-byte store whose
    // last byte the next pixel overwrites. The last pixel of a row spills
    // into the next row's filter byte (set again after it) or, in the last
    // row, into the spare byte.
    std::array<uint32_t, 256> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        const std::array<uint8_t, 4> bytes{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 0};
        std::memcpy(&colours[i], bytes.data(), 4);
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
    uint8_t* rows = rowsFor(width, height, 3);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        uint8_t* out = rows + y * rowBytes + 1;
        const uint8_t* in = indices + y * static_cast<size_t>(width);
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) std::memcpy(out + x * 3, &colours[in[x]], 4);
        out[rowBytes - 1] = kNoFilter;
    }
    return finish(width, height, PngColour::Rgb, nullptr, error);
}

bool PngEncoder::finish(int width, int height, PngColour colour, const uint8_t* palette, std::string& error) {
    if (!compressor_) {
        error = "out of memory";
        return false;
    }
    compressed_.resize(libdeflate_zlib_compress_bound(compressor_.get(), rowsSize_));
    const size_t compressedSize =
        libdeflate_zlib_compress(compressor_.get(), rows_.data(), rowsSize_, compressed_.data(), compressed_.size());
    if (compressedSize == 0) {
        error = "out of memory";
        return false;
    }
    static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file_.assign(kSignature.begin(), kSignature.end());
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    // 8 bits per sample; deflate, the standard filter set, no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(colour), 0, 0, 0});
    putChunk(file_, "IHDR", header.data(), header.size());
    if (palette) putChunk(file_, "PLTE", palette, 256 * 3);
    putChunk(file_, "IDAT", compressed_.data(), compressedSize);
    putChunk(file_, "IEND", nullptr, 0);
    return true;
}

}  // namespace cellview
