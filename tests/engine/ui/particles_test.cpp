/*
 * Runs one particle system in a headless engine at fixed steps of 1/8 s and checks counts, play
 * state and motion. The fixture configures the system before its object goes into play; the tests
 * then override settings, start it and advance whole frames, so that lifetimes and emission totals
 * can be worked out by hand. The allocation test steps the simulation directly instead, without
 * the engine's frame.
 */
#include "core/render/particles.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "harness/allocation_counter.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class ParticlesTest : public UiFixture {
 protected:
  ParticlesTest() {
    // 1/8 s is exact in binary, so frame times add up without rounding and a lifetime of 0.5 s
    // ends on frame 4 exactly.
    engine.SetFrameTimeOverride(0.125f);
    SceneObject* o = world().CreateObject("Confetti", nullptr, false);
    ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    // Equal bounds leave one possible lifetime, whatever the random numbers are.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
    world().ActivateTree(*o);
    fx = o;
  }
  SceneObject* fx = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticlesTest, PlayEmitsTheBurstAtOnce) {
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 12);
  EXPECT_EQ(ps->Particles().size(), 12u);
  // Playing again bursts again; the earlier particles live on.
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 24);
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetime) {
  // Emission ends after frame 2 but the particles live until frame 4, so frame 3 shows that living
  // particles alone keep the system playing.
  ps->duration = 0.25f;
  ps->Play();
  Frame(3);  // 0.375 s
  EXPECT_EQ(ps->ParticleCount(), 12);
  EXPECT_TRUE(ps->IsPlaying());
  Frame(1);  // 0.5 s
  EXPECT_EQ(ps->ParticleCount(), 0);
  // Emission is over and the last particle died: the system has finished.
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticlesTest, RateEmitsOverTimeUntilStopped) {
  ps->burstCount = 0;
  ps->looping = true;
  ps->rateOverTime = 16;  // two per frame of 1/8 s
  // Nothing dies within the test, so the count equals the number emitted: 4 frames of 2 give 8.
  ps->startLifetimeMin = ps->startLifetimeMax = 100;
  ps->Play();
  Frame(4);
  EXPECT_EQ(ps->ParticleCount(), 8);
  ps->Stop();
  // Stop ends play at once although 8 particles are still alive, unlike a system that runs out by
  // itself.
  EXPECT_FALSE(ps->IsPlaying());
  Frame(4);
  EXPECT_EQ(ps->ParticleCount(), 8);  // no more emitted, none died yet
}

TEST_F(ParticlesTest, ANonLoopingSystemEmitsOnlyForItsDuration) {
  ps->burstCount = 0;
  ps->duration = 0.5f;
  ps->rateOverTime = 8;
  ps->startLifetimeMin = ps->startLifetimeMax = 100;
  ps->Play();
  // 1.5 s pass, but only the first 0.5 s emits: 8 per second for half a second gives 4.
  Frame(12);
  EXPECT_EQ(ps->ParticleCount(), 4);
  EXPECT_FALSE(ps->IsEmitting());
}

TEST_F(ParticlesTest, TheCountNeverExceedsMaxParticles) {
  ps->maxParticles = 20;
  ps->Play();
  // Only 8 places are left for this burst of 12, so it is cut short rather than refused.
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 20);
  EXPECT_EQ(ps->Emit(5), 0);
}

TEST_F(ParticlesTest, SizeAndColourFollowTheirLife) {
  ps->burstCount = 1;
  ps->startSizeMin = ps->startSizeMax = 0.4f;
  ps->endSizeFactor = 0;
  ps->startColor = {1, 0, 0, 1};
  ps->endColor = {0, 0, 1, 0};
  ps->startLifetimeMin = ps->startLifetimeMax = 1;
  ps->Play();
  // Size runs from 0.4 to 0.4 * 0, so it is 0.2 here; red, blue and alpha each cross between 0 and
  // 1 and meet at 0.5.
  Frame(4);  // half its life
  const Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.size, 0.2f, 1e-5f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
}

TEST_F(ParticlesTest, GravityPullsParticlesDown) {
  ps->burstCount = 1;
  // With no start speed and a point shape the particle begins at rest exactly at the object's
  // position.
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->shapeKind = ParticleShape::Point;
  ps->gravity = 8;
  ps->startLifetimeMin = ps->startLifetimeMax = 10;
  fx->GetTransform().SetLocalPosition({1, 2, 3});
  ps->Play();
  EXPECT_EQ(ps->Particles()[0].position, (Vec3{1, 2, 3}));
  Frame(8);  // one second
  // Exact free fall covers 4 units in this second; steps of 1/8 s give 3.5 or 4.5 depending on
  // whether position or velocity is updated first. A bound of 3 holds for both.
  EXPECT_LT(ps->Particles()[0].position.y, 2 - 3.0f);
  EXPECT_NEAR(ps->Particles()[0].velocity.y, -8, 1e-4f);
}

TEST_F(ParticlesTest, ShapesEmitInsideTheirBounds) {
  ps->burstCount = 200;
  ps->maxParticles = 200;
  ps->shapeRadius = 0.5f;
  // At speed 1 the y part of the velocity is the cosine of its angle to +y, which the cone check
  // below relies on.
  ps->startSpeedMin = ps->startSpeedMax = 1;
  ps->worldSpace = false;
  ps->shapeKind = ParticleShape::Cone;
  ps->coneAngle = 30;
  ps->Play();
  for (const Particle& p : ps->Particles()) {
    EXPECT_LE(p.position.x * p.position.x + p.position.z * p.position.z, 0.25f + 1e-5f);
    // Along +y, no more than 30 degrees off.
    EXPECT_GE(p.velocity.y, std::cos(30 * 3.14159265f / 180) - 1e-4f);
  }
  // The system is full at 200, so without this the next Play could add nothing and the loop would
  // look at the cone's particles again.
  ps->Clear();
  ps->shapeKind = ParticleShape::Sphere;
  ps->Play();
  for (const Particle& p : ps->Particles()) EXPECT_LE(p.position.Length(), 0.5f + 1e-5f);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
  ps->startSpeedMin = 1;
  ps->startSpeedMax = 5;
  Random::Seed(7);
  ps->Play();
  // A copy, because Clear and the second Play change the system's own list.
  std::vector<Particle> first = ps->Particles();
  ps->Clear();
  Random::Seed(7);
  ps->Play();
  ASSERT_EQ(ps->Particles().size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(ps->Particles()[i].position, first[i].position);
    EXPECT_EQ(ps->Particles()[i].velocity, first[i].velocity);
  }
}

TEST_F(ParticlesTest, AnInactiveSystemDoesNotPlayAndDeactivationClears) {
  ps->Play();
  fx->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 0);
  // The later count of 12, not 24, shows that the Play made while inactive was dropped and not
  // saved up.
  fx->SetActive(true);
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 12);
}

TEST_F(ParticlesTest, PlayOnAwakePlaysAtEveryActivation) {
  // The fixture has already activated the object, so the flag needs an off and on cycle to take
  // effect.
  ps->playOnAwake = true;
  fx->SetActive(false);
  fx->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 12);
}

TEST_F(ParticlesTest, TheAttractorDrawsParticlesToIt) {
  SceneObject* target = world().CreateObject("Target");
  target->GetTransform().SetLocalPosition({10, 0, 0});
  ps->attractor = target;
  ps->attractorStrength = 20;
  ps->startSpeedMin = ps->startSpeedMax = 0;
  // With the fixture's 0.5 s the particles would be dead after four frames and the loop below
  // would check nothing.
  ps->startLifetimeMin = ps->startLifetimeMax = 10;
  ps->Play();
  Frame(4);
  for (const Particle& p : ps->Particles()) EXPECT_GT(p.position.x, 1);
}

TEST_F(ParticlesTest, SteadySimulationDoesNotAllocate) {
  ps->looping = true;
  ps->rateOverTime = 80;
  ps->maxParticles = 50;
  ps->startLifetimeMin = ps->startLifetimeMax = 0.3f;
  // This first Play stays outside the counted stretch, while the later one must manage with the
  // storage already there.
  ps->Play();
  AllocationCounter allocations;
  // One second covers more than three lifetimes of 0.3 s, so particles die and are replaced while
  // allocations are counted.
  for (int i = 0; i < 60; ++i) ps->Simulate(1 / 60.0f);
  ps->Play();
  EXPECT_EQ(allocations.Count(), 0u);
  // Guards against a count of zero allocations that only means nothing was simulated.
  EXPECT_GT(ps->ParticleCount(), 0);
}

}  // namespace
}  // namespace pf::test
