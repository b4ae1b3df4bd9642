// Writing PNG files in one piece: every row at once through libdeflate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace cellview {

// PNG colour types, as the file's header spells them.
enum class PngColour : uint8_t { Grey = 0, Rgb = 2, Indexed = 3, Rgba = 6 };

// Keeps its compressor and buffers from one picture to the next: an export
// writes hundreds of pictures a second, and making them afresh each time
// costs more than compressing.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // width x height pixels of `bytesPerPixel` bytes, row-major; `palette`
    // (256 RGB entries) for an indexed picture, else null. The file is put
    // in place whole or not at all (see replaceFile).
    bool write(const std::filesystem::path& path, int width, int height, PngColour colour, const uint8_t* pixels,
               int bytesPerPixel, const uint8_t* palette, std::string& error);
    // Palette indices written as 8-bit RGB through `palette` (256 RGB entries).
    bool writeRgbFromIndices(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                             const uint8_t* palette, std::string& error);

    // The same pictures made in memory; bytes() holds the file until the next one.
    bool encode(int width, int height, PngColour colour, const uint8_t* pixels, int bytesPerPixel,
                const uint8_t* palette, std::string& error);
    bool encodeRgbFromIndices(int width, int height, const uint8_t* indices, const uint8_t* palette,
                              std::string& error);
    const std::vector<uint8_t>& bytes() const { return file_; }

private:
    struct CompressorFree {
        void operator()(libdeflate_compressor* c) const;
    };
    uint8_t* rowsFor(int width, int height, int bytesPerPixel);
    bool finish(int width, int height, PngColour colour, const uint8_t* palette, std::string& error);
    bool placeAt(const std::filesystem::path& path, std::string& error);

    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor_;
    std::vector<uint8_t> rows_;        // each row led by its filter type, and a spare byte
    size_t rowsSize_ = 0;              // the rows without the spare byte
    std::vector<uint8_t> compressed_;
    std::vector<uint8_t> file_;
};

}  // namespace cellview
