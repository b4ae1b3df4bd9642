// PNG reading through libpng; writing through png_encode.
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
#include "common/png_encode.h"
#include "platform/files/os_files.h"

namespace cellview {

namespace {

// Turns pixel arrays into PNG files or byte vectors, and PNG files back into pixels. Writing
// passes through a PngEncoder, made for the one call unless the caller hands one in, so those
// functions mainly choose the colour type, the bytes per pixel and the palette. Both readers share
// decodePng, where libpng reports an error by jumping back to a setjmp instead of returning, which
// decides where its buffers are declared and how it cleans up.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng requires that an error handler never returns. The text is copied first, because it may
// sit in a buffer that the jump discards; decodePng then finds it in its own message string.
void reportError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}
// Without a handler of its own, libpng would print warnings to standard error.
void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool writeIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                     const RgbPalette& palette, std::string& error) {
    return PngEncoder().write(path, width, height, PngColour::Indexed, indices, 1, palette.data(), error);
}

bool writeRgbPngFromIndices(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                            const RgbPalette& palette, std::string& error) {
    return PngEncoder().writeRgbFromIndices(path, width, height, indices, palette.data(), error);
}

namespace {

// The caller's encode call is an argument, so it has finished before bytes() is read here. After a
// failure `out` keeps what it held.
bool encodeWith(PngEncoder& encoder, bool made, std::vector<uint8_t>& out) {
    if (made) out = encoder.bytes();
    return made;
}

}  // namespace

bool encodeIndexedPng(int width, int height, const uint8_t* indices, const RgbPalette& palette,
                      std::vector<uint8_t>& out, std::string& error) {
    PngEncoder encoder;
    return encodeWith(encoder, encoder.encode(width, height, PngColour::Indexed, indices, 1, palette.data(), error),
                      out);
}

bool encodeRgbPngFromIndices(int width, int height, const uint8_t* indices, const RgbPalette& palette,
                             std::vector<uint8_t>& out, std::string& error) {
    PngEncoder encoder;
    return encodeWith(encoder, encoder.encodeRgbFromIndices(width, height, indices, palette.data(), error), out);
}

bool encodeGreyPng(int width, int height, const uint8_t* grey, std::vector<uint8_t>& out, std::string& error) {
    PngEncoder encoder;
    return encodeWith(encoder, encoder.encode(width, height, PngColour::Grey, grey, 1, nullptr, error), out);
}

bool writeScreenPng(OutputFolder& folder, const std::string& name, const uint8_t* screen,
                    const uint8_t* sixBitColours, PngEncoder& encoder) {
    std::string error;
    // The widened table need only last through this call, since the encoder copies the colours
    // into its rows.
    if (encoder.encodeRgbFromIndices(320, 200, screen, widenColourTable(sixBitColours).data(), error))
        return folder.write(name, encoder.bytes());
    // An encoding error is handed to the folder, so callers find it in the same place as a failed
    // write.
    folder.fail(name, error);
    return false;
}

bool writeScreenPng(OutputFolder& folder, const std::string& name, const uint8_t* screen,
                    const uint8_t* sixBitColours) {
    PngEncoder encoder;
    return writeScreenPng(folder, name, screen, sixBitColours, encoder);
}

bool writeGreyPng(const std::filesystem::path& path, int width, int height, const uint8_t* grey, std::string& error) {
    return PngEncoder().write(path, width, height, PngColour::Grey, grey, 1, nullptr, error);
}

namespace {

// A wantWidth of 0 accepts any size. hasTransparency is only ever turned on, and palette entries
// past the file's count are left alone, so `image` must come in freshly made. After a failure it
// may be partly filled.
bool decodePng(const std::filesystem::path& path, int wantWidth, int wantHeight, DecodedPng& image,
               std::string& error) {
    FilePtr file(os::openStream(path, "rb"));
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
    // Declared before the setjmp, so that an error jump out of the row reading skips no destructor
    // and the memory is still freed.
    std::vector<png_bytep> rows;
    // The first pass returns 0 and goes on; any later libpng error lands here again with 1. From
    // this point each way out must destroy the read structs itself, while the file closes through
    // its FilePtr.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path.string() + ": damaged or cut-short PNG (" + message + ")";
        return false;
    }
    png_init_io(png, file.get());
    // The signature check has already consumed these eight bytes, so libpng must not expect them
    // again.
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
        // Below 8 bits several pixels share a byte; packing spreads them to one index per byte. A
        // row of 10 pixels at 4 bits grows from 5 bytes to 10.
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
        // A file may give opacities for only its first entries. With three given, entries 3 to 255
        // stay opaque.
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
        // Whatever the file holds, these steps end in four 8-bit samples per pixel: 16-bit samples
        // lose their low byte, grey is repeated into red, green and blue, and a transparent colour
        // becomes an alpha channel.
        if (bitDepth == 16) png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (bitDepth < 8 && colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        // Only a picture with neither alpha nor a transparent colour still lacks its fourth byte;
        // it gets 255, fully opaque.
        if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size is right only after the update above, which takes in the conversions. A
    // 320-pixel RGB row is 960 bytes in the file but 1280 here, so 200 rows need 256000 bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t>& target = image.indexed ? image.indices : image.rgba;
    target.assign(rowBytes * static_cast<size_t>(image.height), 0);
    rows.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) rows[static_cast<size_t>(y)] = target.data() + rowBytes * static_cast<size_t>(y);
    // Fills the rows through the pointers set up above, going over them several times when the
    // picture is interlaced.
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut short after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool writeRgbaPng(const std::filesystem::path& path, int width, int height, const uint8_t* rgba, std::string& error) {
    return PngEncoder().write(path, width, height, PngColour::Rgba, rgba, 4, nullptr, error);
}

bool readPng(const std::filesystem::path& path, DecodedPng& image, std::string& error) {
    return decodePng(path, 0, 0, image, error);
}

bool readPngOfSize(const std::filesystem::path& path, int width, int height, DecodedPng& image, std::string& error) {
    return decodePng(path, width, height, image, error);
}

}  // namespace cellview
