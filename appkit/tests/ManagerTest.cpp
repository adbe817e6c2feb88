#include "utils/Manager.h"

#include "FixedLogTime.h"
#include "TestApplication.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DyingManager : public Manager {
public:
    explicit DyingManager(std::vector<int>* const ioDeaths = nullptr) : mDeaths(ioDeaths) {}
    ~DyingManager() override {
        if (mDeaths != nullptr) {
            mDeaths->push_back(getId());
        }
    }
    ManagerId getId() const override { return MANAGER_SOUND; }

private:
    std::vector<int>* const mDeaths;
};

} // namespace

TEST(ManagerTest, SecondInitAnswersAlreadyInitialized) {
    DyingManager manager;
    EXPECT_EQ(manager.init(), ERROR_OK);
    EXPECT_EQ(manager.init(), ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(manager.init(), ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(manager.update(), ERROR_OK);
}

TEST(ManagerTest, ApplicationDeletesItsManagersFromTheHighestId) {
    const FixedLogTime time(2010, 1, 3, 9, 7, 5);
    tstest::ReportCapture capture;
    std::vector<int> deaths;
    {
        TestApplication application;
        EXPECT_EQ(gApplicationGeneric, &application);
        EXPECT_EQ(getApplicationGeneric(), &application);
        application.setManager(new DyingManager(&deaths));
        application.setManager(new Lang);
    }
    EXPECT_EQ(deaths, std::vector<int>{MANAGER_SOUND});
    EXPECT_EQ(gApplicationGeneric, nullptr);
    std::string ids;
    const std::string marker = "Func ApplicationGeneric::~ApplicationGeneric : Destruction du manager ";
    for (std::size_t at = capture.Output().find(marker); at != std::string::npos;
         at = capture.Output().find(marker, at + 1)) {
        ids += capture.Output().substr(at + marker.size(), capture.Output().find('\n', at) - at - marker.size()) + " ";
    }
    EXPECT_EQ(ids, "7 -1 -1 -1 -1 -1 -1 0 ");
    EXPECT_NE(capture.Output().find("[PEDT]"), std::string::npos);
}
