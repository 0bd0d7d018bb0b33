// A temporary content folder per test, made the content root while the test runs, so that resource
// loaders read files the test writes and nothing is left behind.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Paths.h"

class TempContentRoot : public ::testing::Test {
protected:
    // The sub-folders the test writes into.
    explicit TempContentRoot(std::initializer_list<const char*> folders)
        : folders_(folders.begin(), folders.end()) {}

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "content-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        for (const std::string& f : folders_) std::filesystem::create_directories(folder / f);
        oldRoot_ = engine::Paths::ContentRoot();
        engine::Paths::SetContentRoot(folder.string());
    }
    void TearDown() override {
        engine::Paths::SetContentRoot(oldRoot_);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Bytes as they are, text or not.
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream out(folder / rel, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;

private:
    std::vector<std::string> folders_;
    std::string oldRoot_;
};
