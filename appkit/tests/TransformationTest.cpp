// Transformations and rendered components of the 2D engine: a transformation is a container that
// draws its children between the begin and the end of its transform; the back-end's transform is
// the identity and its rendered component renders nothing.

#include "AssertCatcher.h"
#include "GuiFixture.h"

#include "engine2d/RenderedComponent.h"
#include "engine2d/Texture.h"
#include "engine2d/Transformation.h"
#include "utils/ErrorCode.h"

#include <memory>

namespace {

// Notes the steps of the transform among the children's calls.
class ProbeTransformation : public Transformation {
public:
    explicit ProbeTransformation(CallLog* const ioLog) : Transformation(Rect2i(10, 20, 100, 100), 5), mLog(ioLog) {}
    void unsupportedOperation() override {}
    bool isIdentity() const override { return false; }
    void applyTransform() override { mLog->push_back("apply"); }
    void beginTransform() override { mLog->push_back("begin"); }
    void endTransform() override { mLog->push_back("end"); }

private:
    CallLog* mLog;
};

// Renders into a memory texture of its own, shown by its picture, as a back-end that renders would.
class TexturedRenderedComponent : public RenderedComponentTarsel {
public:
    explicit TexturedRenderedComponent(Texture* const iTexture) : RenderedComponentTarsel(Rect2i(0, 0, 8, 8)) {
        iTexture->incReferenceCount();
        iTexture->incLoadedCount();
        mRenderTexture = iTexture;
        setTexture(iTexture);
    }
};

using TransformationTest = GuiTest;

TEST_F(TransformationTest, ChildrenAreDrawnBetweenTheBeginAndTheEndAndTheirResultIsKept) {
    ProbeTransformation transformation(&mLog);
    EXPECT_EQ(transformation.getOption(), 5);
    EXPECT_EQ(transformation.getClientX(), 10) << "no margins";
    auto* const child = new ProbeComponent("c", Rect2i(0, 0, 5, 5), &mLog);
    transformation.addComponent(child);
    child->mRenderResult = ERROR_FAILED;
    mLog.clear();
    EXPECT_EQ(transformation.render(), ERROR_FAILED);
    EXPECT_EQ(mLog, (CallLog{"begin", "c:render", "end"}));
}

TEST_F(TransformationTest, TheBackEndsKindsKeepTheIdentityAndRenderNothingIntoTheirTexture) {
    const std::unique_ptr<Transformation> transformation(mEngine->createTransformation(Rect2i(0, 0, 50, 50)));
    EXPECT_TRUE(transformation->isIdentity());
    EXPECT_EQ(transformation->getOption(), 0);
    auto* const child = new ProbeComponent("c", Rect2i(1, 2, 5, 5), &mLog);
    transformation->addComponent(child);
    transformation->refresh();
    EXPECT_EQ(child->getPosition(), Point2i(1, 2));
    mLog.clear();
    EXPECT_EQ(transformation->render(), ERROR_OK);
    EXPECT_EQ(mLog, (CallLog{"c:render"}));

    EXPECT_EQ(AssertionOf([&] { transformation->unsupportedOperation(); }), "0");

    const std::unique_ptr<RenderedComponent> rendered(mEngine->createRenderedComponent(Rect2i(0, 0, 50, 50)));
    EXPECT_EQ(rendered->renderToTexture(child), ERROR_OK);
    EXPECT_EQ(rendered->getTexture(), nullptr);
    mEngine->clearRecording();
    EXPECT_EQ(rendered->render(), ERROR_OK);
    EXPECT_TRUE(mEngine->getRecording().empty());
}

TEST_F(TransformationTest, ARenderedComponentGivesItsTexturesLoadsAndReferenceBack) {
    Texture* const texture = mEngine->createTexture(8, 8, 0, nullptr, 0);
    auto* const rendered = new TexturedRenderedComponent(texture);
    EXPECT_EQ(texture->getLoadedCount(), 2) << "its own and its picture's";
    EXPECT_EQ(texture->getReferenceCount(), 2);
    delete rendered;
    EXPECT_EQ(texture->getLoadedCount(), 0);
    EXPECT_EQ(texture->getReferenceCount(), 1) << "the test's own";
    texture->release();
}

} // namespace
