// Loading the three data files and the stops their failures cause.
#include <gtest/gtest.h>

#include <memory>

#include "assets/asset_files.h"
#include "platform/host_xms_driver.h"
#include "platform/texture_store.h"
#include "render/lighting_tables.h"
#include "support/test_support.h"
#include "support/test_system.h"

namespace cellview {
namespace {

using testing::ScratchFolder;

// Runs the loaders of texture pages, palette and background on files written to a scratch folder,
// and checks the bytes that arrive or the run-time error that comes back. The page tests build a
// Loader, whose block store receives the pages, and compare its blocks with the file's bytes. The
// palette and background loaders fill a buffer directly, so their tests look at single bytes of
// it, above all the last one of the record. The final test formats errors without touching a file.
std::vector<uint8_t> numberedPages() {
    std::vector<uint8_t> pages(static_cast<size_t>(kTexturePageCount) * kPageBytes);
    // The page term shifts the pattern from page to page: page 0 starts with 0, page 1 with
    // (114688 + 13) % 251 = 245, so a block stored under the wrong number shows.
    for (size_t i = 0; i < pages.size(); ++i) pages[i] = static_cast<uint8_t>((i * 7 + i / 16384 * 13) % 251);
    return pages;
}

// Members are built in declaration order, which matters here: the layer takes the driver, and the
// store takes the layer.
struct Loader {
    Loader() : layer(driver) { present = layer.xmsDetect(); store.init(10, kPageBytes); }
    HostXmsDriver driver;
    XmsLayer layer;
    bool present = false;
    XmsBlockStore store{layer, present};
    std::unique_ptr<TexturePage> page = std::make_unique<TexturePage>();
    std::unique_ptr<TexturePage> relief = std::make_unique<TexturePage>();
    std::vector<uint8_t> block(int n) {
        std::vector<uint8_t> out(kPageBytes);
        store.loadBlock(n, out.data());
        return out;
    }
};

TEST(LoadTexturePages, StoresEveryPageWithPageThreeFiltered) {
    ScratchFolder folder;
    std::vector<uint8_t> pages = numberedPages();
    pages.resize(pages.size() + 100, 1);  // longer files are fine
    folder.write(kTexturePagesFile, pages);
    Loader loader;
    ASSERT_FALSE(loadTexturePages(folder.path(), *loader.page, *loader.relief, loader.store).has_value());
    for (int k = 0; k < kTexturePageCount; ++k) {
        // Its block holds the filtered texels, not the file's bytes, so it is compared after the
        // loop.
        if (k == kReliefSourcePage) continue;
        EXPECT_EQ(loader.block(k), std::vector<uint8_t>(pages.begin() + k * kPageBytes,
                                                         pages.begin() + (k + 1) * kPageBytes))
            << k;
    }
    TexturePage raw;
    TexturePage filtered;
    // The expected relief is worked out from the raw bytes of the file, since the store no longer
    // holds them for this page.
    std::copy_n(pages.begin() + kReliefSourcePage * kPageBytes, kPageBytes, raw.data());
    buildReliefMap(raw, filtered);
    EXPECT_EQ(loader.block(kReliefSourcePage), std::vector<uint8_t>(filtered.texels.begin(), filtered.texels.end()));
    EXPECT_EQ(*loader.relief, filtered);
}

TEST(LoadTexturePages, AShortFileStopsAtTheIncompletePage) {
    ScratchFolder folder;
    std::vector<uint8_t> pages = numberedPages();
    // 81930 bytes: pages 0 to 4 are whole, and page 5 has 10 of its 16384 bytes.
    pages.resize(5 * kPageBytes + 10);
    folder.write(kTexturePagesFile, pages);
    Loader loader;
    const auto error = loadTexturePages(folder.path(), *loader.page, *loader.relief, loader.store);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, kErrorReadShort);
    EXPECT_EQ(loader.block(4), std::vector<uint8_t>(pages.begin() + 4 * kPageBytes, pages.begin() + 5 * kPageBytes));
    // The 10 bytes that were there must not reach the store either.
    EXPECT_EQ(loader.block(5), std::vector<uint8_t>(kPageBytes, 0));
}

TEST(LoadFiles, RecordSizesAndMissingFiles) {
    ScratchFolder folder;
    PaletteBuffer palette{};
    auto background = std::make_unique<ScreenBuffer>();
    EXPECT_EQ(loadPalette(folder.path(), palette)->code, kErrorFileNotFound);
    EXPECT_EQ(loadBackground(folder.path(), *background)->code, kErrorFileNotFound);
    EXPECT_EQ(loadPalette(folder.path() / "nowhere", palette)->code, kErrorFileNotFound);
    folder.write("file", {1});
    // A plain file used as the folder gives another code than a folder that does not exist.
    EXPECT_EQ(loadPalette(folder.path() / "file", palette)->code, kErrorPathNotFound);

    // Each file is one byte short of its record: 768 of 769 and 64000 of 64001.
    folder.write(kPaletteFile, std::vector<uint8_t>(768, 1));
    folder.write(kBackgroundFile, std::vector<uint8_t>(64000, 1));
    EXPECT_EQ(loadPalette(folder.path(), palette)->code, kErrorReadShort);
    EXPECT_EQ(loadBackground(folder.path(), *background)->code, kErrorReadShort);

    std::vector<uint8_t> longPalette(800, 0);
    // Index 768 is the last byte of the record; the 31 bytes after it are extra.
    longPalette[768] = 77;
    folder.write(kPaletteFile, longPalette);
    EXPECT_FALSE(loadPalette(folder.path(), palette).has_value());
    EXPECT_EQ(palette[768], 77);
    folder.write(kBackgroundFile, std::vector<uint8_t>(64001, 9));
    EXPECT_FALSE(loadBackground(folder.path(), *background).has_value());
    EXPECT_EQ(background->pixels[64000], 9);
}

TEST(LoadFiles, AReadOnlyFileLoads) {
    ScratchFolder folder;
    folder.write(kPaletteFile, std::vector<uint8_t>(769, 5));
    namespace fs = std::filesystem;
    // Loading must not ask for the right to write.
    fs::permissions(folder.path() / kPaletteFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    PaletteBuffer palette{};
    EXPECT_FALSE(loadPalette(folder.path(), palette).has_value());
    EXPECT_EQ(palette[0], 5);
}

TEST(LoadFiles, AFileThatCannotBeReadIsAccessDenied) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / kPaletteFile);  // opens, but does not read
    PaletteBuffer palette{};
    EXPECT_EQ(loadPalette(folder.path(), palette)->code, kErrorAccessDenied);

    folder.write(kBackgroundFile, std::vector<uint8_t>(64001, 1));
    const testing::Unreadable unreadable(folder.path() / kBackgroundFile);
    if (unreadable.missing()) GTEST_SKIP() << *unreadable.missing();
    const auto code = testing::runUnprivileged([&] {
        auto background = std::make_unique<ScreenBuffer>();
        const auto error = loadBackground(folder.path(), *background);
        // 0 stands for a load that succeeded, which then fails the comparison with the error code.
        return error ? int{error->code} : 0;
    });
    if (!code) GTEST_SKIP() << "cannot give up root's rights, and root reads whatever the permissions say";
    EXPECT_EQ(*code, kErrorAccessDenied);
}

TEST(RuntimeErrorReport, ThreeDigitsAndTheLocation) {
    // The code is padded to three digits, and both halves of the location to four capital hex
    // digits.
    EXPECT_EQ(formatRuntimeError(RuntimeError{2, ErrorSite{0x0001, 0x0010}}), "Runtime error 002 at 0001:0010.\n");
    EXPECT_EQ(formatRuntimeError(RuntimeError{203, ErrorSite{0x0002, 0x00AB}}), "Runtime error 203 at 0002:00AB.\n");
}

}  // namespace
}  // namespace cellview
