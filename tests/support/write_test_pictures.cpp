// Writes the procedural test picture set into a folder, for trying import by
// hand and for the palette screenshots: write-test-pictures FOLDER
#include <cstdio>
#include <exception>

#include "support/test_pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-test-pictures FOLDER\n");
        return 64;
    }
    try {
        cellview::testing::writeTestPictureSet(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write-test-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
