#pragma once
// A test whose virtual mice live in state files of a temporary folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tq58n::test {

class StateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("tq58nctl-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string state(const std::string& name = "m.state") const { return (dir_ / name).string(); }
    std::string virtualMouse(const std::string& name = "m.state") const {
        return "--virtual-mouse=" + state(name);
    }

    std::filesystem::path dir_;
};

}  // namespace tq58n::test
