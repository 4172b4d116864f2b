// A fixture whose game keeps its files in a scratch folder of its own (the
// portable media folder, no separate save folder), with what the game writes
// to standard error captured.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "tests/support/files.h"

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        media_dir = dir.path();
        save_dir.clear();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        media_dir.clear();
    }
    // What the game wrote to standard error since SetUp or the last call.
    std::string err() {
        std::string e = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return e;
    }
    ScratchDir dir;
};
