// Writes the full-size seeds that are too big to keep with the sources: the default block.gfx and data.gfx.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/default_data.h"
#include "platform/files/safe_write.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 64;
    }
    const std::filesystem::path corpus = argv[1];
    const cellview::DataFiles data = cellview::generateDefaultData();
    std::string error;
    if (!cellview::replaceFile(corpus / "texture_pages" / "default", data.texturePages, error) ||
        !cellview::replaceFile(corpus / "background" / "default", data.background, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 74;
    }
    return 0;
}
