// The user's changes to the application table.

#include "app/application_table.h"

#include <gtest/gtest.h>

namespace tq58n::app {
namespace {

class ApplicationTable : public ::testing::Test {
protected:
    config::ProfileApplication entry(int n) {
        return model.read([&](const auto& m) { return m.profiles[n].application; });
    }
    // An empty path stands for a cancelled application picker.
    ChooseApplication chooses(std::optional<std::string> path) {
        return [path] { return path; };
    }
    // Records each proposed name, so tests can check what the name question was offered. An empty
    // answer stands for a cancelled question.
    AskName answers(std::optional<std::string> name) {
        return [this, name](const std::string& proposed) {
            proposals.push_back(proposed);
            return name;
        };
    }
    // A predictable namer, so the proposed name can be compared exactly.
    static std::string nameOf(const std::string& path) { return "name of " + path; }

    config::ModelStore model;
    int saves = 0;
    SaveSettingsAction save = [this] { ++saves; };
    std::vector<std::string> proposals;
};

TEST_F(ApplicationTable, AddingSavesEvenWhenCancelled) {
    // Both cancels, of the picker and of the name, still count a save and leave the entry empty.
    addApplication(model, 1, chooses(std::nullopt), answers("x"), nameOf, save);
    addApplication(model, 1, chooses("/usr/bin/game"), answers(std::nullopt), nameOf, save);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(entry(1).path, "");

    // A completed add proposes nameOf(path), stores the answered name and switches the entry on.
    addApplication(model, 1, chooses("/usr/bin/game"), answers("Game"), nameOf, save);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(proposals.back(), "name of /usr/bin/game");
    EXPECT_EQ(entry(1).path, "/usr/bin/game");
    EXPECT_EQ(entry(1).name, "Game");
    EXPECT_TRUE(entry(1).enabled);
}

TEST_F(ApplicationTable, ReplacingKeepsTheFlagAndTogglingNeedsAnApplication) {
    // Toggling an entry without an application changes nothing and saves nothing.
    toggleApplication(model, 2, save);
    EXPECT_FALSE(entry(2).enabled);
    EXPECT_EQ(saves, 0);

    model.update(config::model_change::kApplications, [](auto& m) {
        m.profiles[2].application = {"Old", "/old", false};
    });
    // Cancelling the name keeps the old entry and saves nothing.
    replaceApplication(model, 2, chooses("/new"), answers(std::nullopt), nameOf, save);
    EXPECT_EQ(entry(2).path, "/old");
    EXPECT_EQ(saves, 0);
    replaceApplication(model, 2, chooses("/new"), answers("New"), nameOf, save);
    EXPECT_EQ(entry(2).path, "/new");
    EXPECT_EQ(entry(2).name, "New");
    // Replacing keeps the old entry's enabled flag (false). The two saves are this replace and the
    // toggle below.
    EXPECT_FALSE(entry(2).enabled);
    toggleApplication(model, 2, save);
    EXPECT_TRUE(entry(2).enabled);
    EXPECT_EQ(saves, 2);
}

}  // namespace
}  // namespace tq58n::app
