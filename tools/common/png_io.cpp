// PNG reading and writing through libpng.
#include "common/png_io.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

#include "platform/files/output_folder.h"
#include "platform/files/safe_write.h"
#include "common/colour_components.h"

namespace cellview {

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

void reportError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void nothingToFlush(png_structp) {}

// Encodes rows of `bytesPerPixel`-byte pixels with the given colour type.
bool encodePng(int width, int height, int colourType, const uint8_t* pixels, int bytesPerPixel,
               const RgbPalette* palette, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, reportError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, nothingToFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 256> entries{};
    if (palette) {
        for (size_t i = 0; i < 256; ++i)
            entries[i] = png_color{(*palette)[i * 3], (*palette)[i * 3 + 1], (*palette)[i * 3 + 2]};
        png_set_PLTE(png, info, entries.data(), 256);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * bytesPerPixel);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePng(const std::filesystem::path& path, int width, int height, int colourType, const uint8_t* pixels,
              int bytesPerPixel, const RgbPalette* palette, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!encodePng(width, height, colourType, pixels, bytesPerPixel, palette, bytes, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return replaceFile(path, bytes, error);
}

std::vector<uint8_t> rgbFromIndices(int width, int height, const uint8_t* indices, const RgbPalette& palette) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        for (size_t k = 0; k < 3; ++k) rgb[i * 3 + k] = palette[static_cast<size_t>(indices[i]) * 3 + k];
    return rgb;
}

}  // namespace

bool writeIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                     const RgbPalette& palette, std::string& error) {
    return writePng(path, width, height, PNG_COLOR_TYPE_PALETTE, indices, 1, &palette, error);
}

bool writeRgbPngFromIndices(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                            const RgbPalette& palette, std::string& error) {
    const std::vector<uint8_t> rgb = rgbFromIndices(width, height, indices, palette);
    return writePng(path, width, height, PNG_COLOR_TYPE_RGB, rgb.data(), 3, nullptr, error);
}

bool encodeIndexedPng(int width, int height, const uint8_t* indices, const RgbPalette& palette,
                      std::vector<uint8_t>& out, std::string& error) {
    return encodePng(width, height, PNG_COLOR_TYPE_PALETTE, indices, 1, &palette, out, error);
}

bool encodeRgbPngFromIndices(int width, int height, const uint8_t* indices, const RgbPalette& palette,
                             std::vector<uint8_t>& out, std::string& error) {
    const std::vector<uint8_t> rgb = rgbFromIndices(width, height, indices, palette);
    return encodePng(width, height, PNG_COLOR_TYPE_RGB, rgb.data(), 3, nullptr, out, error);
}

bool writeScreenPng(OutputFolder& folder, const std::string& name, const uint8_t* screen,
                    const uint8_t* sixBitColours) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (encodeRgbPngFromIndices(320, 200, screen, widenColourTable(sixBitColours), bytes, error))
        return folder.write(name, bytes);
    folder.fail(name, error);
    return false;
}

bool encodeGreyPng(int width, int height, const uint8_t* grey, std::vector<uint8_t>& out, std::string& error) {
    return encodePng(width, height, PNG_COLOR_TYPE_GRAY, grey, 1, nullptr, out, error);
}

bool writeGreyPng(const std::filesystem::path& path, int width, int height, const uint8_t* grey, std::string& error) {
    return writePng(path, width, height, PNG_COLOR_TYPE_GRAY, grey, 1, nullptr, error);
}

namespace {

bool decodePng(const std::filesystem::path& path, int wantWidth, int wantHeight, DecodedPng& image,
               std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    uint8_t signature[8] = {};
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        // A folder opens but cannot be read; say so rather than "not a PNG".
        error = path.string() + ": " + (std::ferror(file.get()) ? std::strerror(errno) : "not a PNG file");
        return false;
    }
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, reportError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path.string() + ": damaged or cut-short PNG (" + message + ")";
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    if (wantWidth > 0 && (image.width != wantWidth || image.height != wantHeight)) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path.string() + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, needs " + std::to_string(wantWidth) + " x " + std::to_string(wantHeight);
        return false;
    }
    image.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    image.grey = colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (image.indexed) {
        if (bitDepth < 8) png_set_packing(png);
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        image.paletteSize = count;
        for (int i = 0; i < count && i < 256; ++i) {
            image.palette[static_cast<size_t>(i) * 3] = entries[i].red;
            image.palette[static_cast<size_t>(i) * 3 + 1] = entries[i].green;
            image.palette[static_cast<size_t>(i) * 3 + 2] = entries[i].blue;
        }
        image.paletteAlpha.fill(255);
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS) && png_get_tRNS(png, info, &alpha, &alphaCount, nullptr)) {
            for (int i = 0; i < alphaCount && i < 256; ++i) {
                image.paletteAlpha[static_cast<size_t>(i)] = alpha[i];
                if (alpha[i] < 255) image.hasTransparency = true;
            }
        }
    } else {
        if (bitDepth == 16) png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (bitDepth < 8 && colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t>& target = image.indexed ? image.indices : image.rgba;
    target.assign(rowBytes * static_cast<size_t>(image.height), 0);
    rows.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) rows[static_cast<size_t>(y)] = target.data() + rowBytes * static_cast<size_t>(y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool writeRgbaPng(const std::filesystem::path& path, int width, int height, const uint8_t* rgba, std::string& error) {
    return writePng(path, width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba, 4, nullptr, error);
}

bool readPng(const std::filesystem::path& path, DecodedPng& image, std::string& error) {
    return decodePng(path, 0, 0, image, error);
}

bool readPngOfSize(const std::filesystem::path& path, int width, int height, DecodedPng& image, std::string& error) {
    return decodePng(path, width, height, image, error);
}

}  // namespace cellview
