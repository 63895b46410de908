// Rotations, vectors and colours as the game's conventions define them.

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/color.h"
#include "core/math/mat4.h"
#include "core/math/mathf.h"
#include "core/math/quat.h"

namespace pf {
namespace {

// Checks rotations, matrices, colours and text forms against values worked out by hand. Vector
// results go through one per-component tolerance check, while rotations are compared by angle or
// by absolute dot product, because q and -q are the same turn. The two parameterized suites feed
// tables of inputs through one test body each, so a new case is a new row.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quat, EulerComposesZThenXThenY) {
  Quat q = Quat::Euler(30, 45, 60);
  Quat expected =
      Quat::AngleAxis(45, {0, 1, 0}) * Quat::AngleAxis(30, {1, 0, 0}) * Quat::AngleAxis(60, {0, 0, 1});
  EXPECT_NEAR(std::fabs(Dot(q, expected)), 1, 1e-6);
}

struct EulerCase {
  Vec3 euler;
};
class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};
// Rotations are compared, not angles, since many triples name one turn: {0, 360, 720} is the
// identity, and at x = 90 the y and z turns share an axis.
TEST_P(EulerRoundTrip, EulerAnglesGiveTheSameRotationBack) {
  Quat q = Quat::Euler(GetParam().euler);
  Quat back = Quat::Euler(q.EulerAngles());
  EXPECT_LT(Angle(q, back), 0.01f);
}
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{10, 20, 30}},
                                           EulerCase{{90, 0, 0}}, EulerCase{{-45, 170, -90}},
                                           EulerCase{{89, 359, 1}}, EulerCase{{0, 360, 720}}));

TEST(Quat, RotatingAVectorIsLeftHanded) {
  // A left-handed turn of +90 degrees about y takes +z (forward) to +x (right).
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3{0, 0, 1}, {1, 0, 0});
  // +90 about x takes +y (up) to +z... and forward to down.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3{0, 0, 1}, {0, -1, 0});
}

TEST(Quat, LookRotationPointsForwardWithUpKeptUp) {
  Vec3 dir = Vec3{1, 2, 3}.Normalized();
  Quat q = Quat::LookRotation(dir, {0, 1, 0});
  ExpectNear(q * Vec3{0, 0, 1}, dir);
  Vec3 up = q * Vec3{0, 1, 0};
  // The cross product is the sideways axis, so a zero dot product means no roll.
  EXPECT_NEAR(Dot(up, Cross(dir, Vec3{0, 1, 0})), 0, 1e-5) << "up stays in the plane of forward and world up";
  EXPECT_GT(up.y, 0);
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
  ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec3{0, 0, 1}, {0, 1, 0});  // forward parallel to up
}

// Halfway from 10 to 50 degrees is 30. Blending a with negB without first flipping its sign would
// give a turn of -150 degrees instead.
TEST(Quat, NlerpTakesTheShorterArcAndClampsT) {
  Quat a = Quat::Euler(0, 10, 0);
  Quat b = Quat::Euler(0, 50, 0);
  Quat negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation, other hemisphere
  EXPECT_LT(Angle(Nlerp(a, negB, 0.5f), Quat::Euler(0, 30, 0)), 0.05f);
  EXPECT_LT(Angle(Nlerp(a, b, 2.0f), b), 0.01f);
  EXPECT_LT(Angle(Nlerp(a, b, -1.0f), a), 0.01f);
}

TEST(Mat4, InverseUndoesATransform) {
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2});
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6})), {4, 5, 6}, 1e-3f);
}

TEST(Mat4, PerspectiveMapsTheNearAndFarPlanes) {
  Mat4 p = Mat4::PerspectiveLH(60, 1, 1, 100);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1, 1e-5);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1, 1e-4);
  // At depth 10 the 60 degree view reaches tan(30°) * 10, about 5.77, above the axis. That maps to
  // y = 1 only once the result is divided by depth.
  float top = std::tan(30 * kDeg2Rad) * 10;
  EXPECT_NEAR(p.MultiplyPoint({0, top, 10}).y, 1, 1e-5);
}

struct HsvCase {
  float h, s, v;
  Color rgb;
};
class Hsv : public ::testing::TestWithParam<HsvCase> {};
TEST_P(Hsv, ConvertsWithHueWrapping) {
  const HsvCase& c = GetParam();
  Color got = Color::HSVToRGB(c.h, c.s, c.v);
  EXPECT_NEAR(got.r, c.rgb.r, 1e-5);
  EXPECT_NEAR(got.g, c.rgb.g, 1e-5);
  EXPECT_NEAR(got.b, c.rgb.b, 1e-5);
  EXPECT_EQ(got.a, 1);
}
// Hue is counted in whole turns: 1.25 wraps to 0.25, halfway between yellow and green, hence {0.5,
// 1, 0}. Zero saturation ignores the hue and leaves grey at v.
INSTANTIATE_TEST_SUITE_P(Table, Hsv,
                         ::testing::Values(HsvCase{0, 1, 1, {1, 0, 0}}, HsvCase{1.0f / 3, 1, 1, {0, 1, 0}},
                                           HsvCase{2.0f / 3, 1, 1, {0, 0, 1}}, HsvCase{1, 1, 1, {1, 0, 0}},
                                           HsvCase{1.25f, 1, 1, {0.5f, 1, 0}},
                                           HsvCase{0.5f, 0.5f, 1, {0.5f, 1, 1}},
                                           HsvCase{0.3f, 0, 0.4f, {0.4f, 0.4f, 0.4f}}));

TEST(Color, HexParsingRejectsMalformedStrings) {
  Color c;
  EXPECT_TRUE(Color::FromHex("#ff8000", c));
  EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(c.a, 1);
  // The rejected forms include a missing '#', four digits, a non-hex letter and ten digits.
  for (const char* bad : {"ff8000", "#ff80", "#gg8000", "#ff800000ff", ""})
    EXPECT_FALSE(Color::FromHex(bad, c)) << bad;
}

// 0.126 becomes 0.13, so the text is rounded, not cut off.
TEST(Vector, TextFormHasTwoDecimals) {
  EXPECT_EQ(ToString(Vec3{1, 0, -0.5f}), "(1.00, 0.00, -0.50)");
  EXPECT_EQ(ToString(Vec2{0.126f, 2}), "(0.13, 2.00)");
}

}  // namespace
}  // namespace pf
