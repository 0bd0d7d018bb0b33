// A temporary player data folder per test: captures land in its Captures/ and nothing is left behind.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/File.h"
#include "engine/render/PngCodec.h"

class CaptureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "capture-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        if (const char* old = getenv("ISLANDFLIGHT_DATA_DIR")) previous = old, hadPrevious = true;
        setenv("ISLANDFLIGHT_DATA_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        if (hadPrevious)
            setenv("ISLANDFLIGHT_DATA_DIR", previous.c_str(), 1);
        else
            unsetenv("ISLANDFLIGHT_DATA_DIR");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path Captures() const { return folder / "Captures"; }
    // A regular file where the capture folder should be: no write can make it, even as root.
    void BlockCaptureFolder() const {
        std::filesystem::create_directories(folder);
        engine::File::WriteAllBytes((folder / "Captures").string(), std::vector<uint8_t>{1});
    }
    // The PNG in the capture folder, decoded; width 0 when it is missing or not a PNG.
    engine::PngCodec::Image Decode(const std::string& name) const {
        std::vector<uint8_t> bytes;
        engine::PngCodec::Image image;
        if (engine::File::ReadAllBytes((Captures() / name).string(), bytes))
            engine::PngCodec::Decode(bytes, image);
        return image;
    }
    // Whether every pixel of an 8-bit RGB(A) image is this colour.
    static bool Filled(const engine::PngCodec::Image& image, uint8_t r, uint8_t g, uint8_t b) {
        if (image.width == 0 || image.channels < 3) return false;
        for (size_t i = 0; i + 2 < image.pixels.size(); i += image.channels)
            if (image.pixels[i] != r || image.pixels[i + 1] != g || image.pixels[i + 2] != b) return false;
        return true;
    }

    std::filesystem::path folder;
    std::string previous;
    bool hadPrevious = false;
};
