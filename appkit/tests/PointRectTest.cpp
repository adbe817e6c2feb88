#include "utils/Point2f.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"

#include "enginetesting/CoreModules.h"

#include <gtest/gtest.h>

TEST(PointRectTest, Point2iArithmetic) {
    const Point2i a(7, -3);
    const Point2i b(2, 5);
    EXPECT_EQ(a + b, Point2i(9, 2));
    EXPECT_EQ(a - b, Point2i(5, -8));
    EXPECT_EQ(a * 3, Point2i(21, -9));
    EXPECT_EQ(a / 2, Point2i(3, -1)) << "division toward zero";
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != Point2i(7, 0));
    EXPECT_TRUE(a != Point2i(0, -3));
    EXPECT_FALSE(a != Point2i(7, -3));
    Point2i c;
    EXPECT_EQ(c, gPoint2iZero);
    EXPECT_EQ(c.set(4, 5) + Point2i(1, 1), Point2i(5, 6));
}

TEST(PointRectTest, Point2fArithmetic) {
    const Point2f a(1.5f, -2.0f);
    const Point2f sum = a + Point2f(0.5f, 1.0f);
    const Point2f difference = a - Point2f(0.5f, 1.0f);
    const Point2f scaled = a * 2.0f;
    EXPECT_FLOAT_EQ(sum.x, 2.0f);
    EXPECT_FLOAT_EQ(sum.y, -1.0f);
    EXPECT_FLOAT_EQ(difference.x, 1.0f);
    EXPECT_FLOAT_EQ(difference.y, -3.0f);
    EXPECT_FLOAT_EQ(scaled.x, 3.0f);
    EXPECT_FLOAT_EQ(scaled.y, -4.0f);
}

TEST(PointRectTest, RectangleHalves) {
    Rect2i rect(Point2i(1, 2), Point2i(30, 40));
    EXPECT_EQ(rect.getPosition(), Point2i(1, 2));
    EXPECT_EQ(rect.getSize(), Point2i(30, 40));
    rect.setPosition(Point2i(5, 6));
    EXPECT_EQ(rect.getSize(), Point2i(30, 40)) << "the size is kept";
    rect.setSize(Point2i(7, 8));
    EXPECT_EQ(rect.getPosition(), Point2i(5, 6)) << "the position is kept";
    rect.set(Point2i(-1, -2), Point2i(3, 4));
    EXPECT_EQ(rect.x, -1);
    EXPECT_EQ(rect.y, -2);
    EXPECT_EQ(rect.w, 3);
    EXPECT_EQ(rect.h, 4);
    const Rect2i zero;
    EXPECT_EQ(zero.getPosition(), gRect2iZero.getPosition());
    EXPECT_EQ(zero.getSize(), Point2i(0, 0));
}

TEST(PointRotationTest, TurnsAboutTheCentre) {
    const tstest::CoreModules core{tstest::CORE_MATH};
    const float quarter = 1.5707964f;
    Point2i p(12, 10);
    p.rotate(Point2i(10, 10), quarter);
    EXPECT_EQ(p, Point2i(10, 8)) << p.x << "," << p.y;
    Point2i still(3, 4);
    EXPECT_EQ(still.rotate(Point2i(3, 4), 1.0f), Point2i(3, 4));

    Point2f f(1.0f, 0.0f);
    f.rotate(Point2f(0.0f, 0.0f), quarter);
    EXPECT_NEAR(f.x, 0.0f, 1e-3);
    EXPECT_NEAR(f.y, -1.0f, 1e-3);
}
