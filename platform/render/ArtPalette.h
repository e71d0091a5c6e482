#pragma once
// The game's one table of colours. Every model, texture and scene made in code picks its colours here, so
// that the vehicles, the land and the sky stay one coherent look: the player's vehicle is the most saturated
// thing on screen, scenery is calmer, and the guide line and checkpoints are the brightest cues.
//
// Colours are linear RGBA in 0..1. Sets (paints, pastels, foliage) are arrays to pick from by index.

#include <array>

#include "platform/math/MathUtil.h"

namespace engine::palette {

using math::Vec4;

// ---- vehicle paints: strong, saturated body colours ----
inline constexpr Vec4 kPaintRed{0.80f, 0.12f, 0.10f, 1.0f};
inline constexpr Vec4 kPaintBlue{0.12f, 0.25f, 0.75f, 1.0f};
inline constexpr Vec4 kPaintYellow{0.92f, 0.78f, 0.10f, 1.0f};
inline constexpr Vec4 kPaintGreen{0.15f, 0.45f, 0.20f, 1.0f};
inline constexpr Vec4 kPaintSand{0.76f, 0.66f, 0.46f, 1.0f};
inline constexpr Vec4 kPaintBlack{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr Vec4 kPaintOrange{0.90f, 0.45f, 0.05f, 1.0f};
inline constexpr Vec4 kPaintWhite{0.95f, 0.95f, 0.95f, 1.0f};
inline constexpr Vec4 kPaintPurple{0.45f, 0.15f, 0.60f, 1.0f};
inline constexpr Vec4 kPaintSteel{0.55f, 0.58f, 0.62f, 1.0f};
inline constexpr Vec4 kPaintNavy{0.10f, 0.12f, 0.30f, 1.0f};
inline constexpr Vec4 kPaintCrimson{0.55f, 0.05f, 0.10f, 1.0f};
inline constexpr Vec4 kPaintTeal{0.05f, 0.50f, 0.52f, 1.0f};
inline constexpr Vec4 kPaintSilver{0.74f, 0.76f, 0.79f, 1.0f};

// Traffic cars: softer than the player's trucks, so the player's vehicle stays the one that stands out.
inline constexpr std::array<Vec4, 6> kCarPaints{{
    {0.62f, 0.20f, 0.18f, 1.0f},  // brick red
    {0.22f, 0.38f, 0.62f, 1.0f},  // denim blue
    {0.86f, 0.84f, 0.78f, 1.0f},  // cream
    {0.30f, 0.48f, 0.36f, 1.0f},  // sage
    {0.40f, 0.41f, 0.44f, 1.0f},  // graphite
    {0.80f, 0.62f, 0.22f, 1.0f},  // mustard
}};

// ---- vehicle parts: trims, metals, rubber, glass, lamps ----
inline constexpr Vec4 kTrimChrome{0.82f, 0.83f, 0.86f, 1.0f};
inline constexpr Vec4 kTrimBlack{0.10f, 0.10f, 0.11f, 1.0f};
inline constexpr Vec4 kTrimGrey{0.42f, 0.43f, 0.46f, 1.0f};
inline constexpr Vec4 kTrimGold{0.85f, 0.66f, 0.25f, 1.0f};
inline constexpr Vec4 kChassisSteel{0.20f, 0.20f, 0.22f, 1.0f};
inline constexpr Vec4 kTyreRubber{0.09f, 0.09f, 0.10f, 1.0f};
inline constexpr Vec4 kTyreTread{0.05f, 0.05f, 0.06f, 1.0f};
inline constexpr Vec4 kRimSteel{0.78f, 0.79f, 0.80f, 1.0f};
inline constexpr Vec4 kHubDark{0.30f, 0.31f, 0.33f, 1.0f};
inline constexpr Vec4 kGlass{0.14f, 0.20f, 0.28f, 1.0f};
inline constexpr Vec4 kHeadlight{1.00f, 0.96f, 0.78f, 1.0f};
inline constexpr Vec4 kTailLight{0.86f, 0.08f, 0.06f, 1.0f};
inline constexpr Vec4 kIndicator{1.00f, 0.55f, 0.08f, 1.0f};
inline constexpr Vec4 kMachineYellow{0.95f, 0.70f, 0.05f, 1.0f};
inline constexpr Vec4 kTankSilver{0.75f, 0.77f, 0.80f, 1.0f};
inline constexpr Vec4 kTarpGreen{0.20f, 0.40f, 0.25f, 1.0f};
inline constexpr Vec4 kContainerBlue{0.15f, 0.30f, 0.60f, 1.0f};
inline constexpr Vec4 kVanWhite{0.92f, 0.92f, 0.90f, 1.0f};
inline constexpr Vec4 kWoodDeck{0.50f, 0.36f, 0.22f, 1.0f};
inline constexpr Vec4 kCrateWood{0.66f, 0.50f, 0.30f, 1.0f};

// ---- people ----
inline constexpr Vec4 kSkin{0.85f, 0.65f, 0.50f, 1.0f};
inline constexpr Vec4 kHiVis{0.85f, 0.95f, 0.10f, 1.0f};
inline constexpr Vec4 kReflectiveBand{0.90f, 0.92f, 0.92f, 1.0f};
inline constexpr Vec4 kWorkTrousers{0.16f, 0.20f, 0.32f, 1.0f};
inline constexpr Vec4 kOveralls{0.90f, 0.45f, 0.10f, 1.0f};
inline constexpr Vec4 kBoots{0.22f, 0.15f, 0.10f, 1.0f};
inline constexpr Vec4 kHardHat{0.98f, 0.76f, 0.10f, 1.0f};
inline constexpr Vec4 kHair{0.25f, 0.17f, 0.10f, 1.0f};

// ---- roads ----
inline constexpr Vec4 kAsphalt{0.20f, 0.20f, 0.22f, 1.0f};
inline constexpr Vec4 kAsphaltWet{0.12f, 0.12f, 0.14f, 1.0f};
inline constexpr Vec4 kRoadLine{0.95f, 0.95f, 0.90f, 1.0f};
inline constexpr Vec4 kCentreLine{0.95f, 0.80f, 0.20f, 1.0f};
inline constexpr Vec4 kKerb{0.66f, 0.65f, 0.62f, 1.0f};
inline constexpr Vec4 kGravel{0.52f, 0.48f, 0.42f, 1.0f};

// ---- land ----
inline constexpr Vec4 kGrass{0.32f, 0.48f, 0.24f, 1.0f};
inline constexpr Vec4 kGrassDry{0.52f, 0.54f, 0.30f, 1.0f};
inline constexpr Vec4 kSand{0.84f, 0.72f, 0.50f, 1.0f};
inline constexpr Vec4 kSnow{0.92f, 0.94f, 0.97f, 1.0f};
inline constexpr Vec4 kDirt{0.45f, 0.35f, 0.24f, 1.0f};
inline constexpr Vec4 kRock{0.52f, 0.50f, 0.47f, 1.0f};
inline constexpr Vec4 kWater{0.18f, 0.38f, 0.50f, 1.0f};
inline constexpr Vec4 kBark{0.42f, 0.28f, 0.16f, 1.0f};
inline constexpr std::array<Vec4, 4> kFoliage{{
    {0.22f, 0.52f, 0.20f, 1.0f},
    {0.16f, 0.42f, 0.17f, 1.0f},
    {0.32f, 0.55f, 0.22f, 1.0f},
    {0.12f, 0.34f, 0.18f, 1.0f},
}};

// ---- buildings ----
inline constexpr std::array<Vec4, 6> kBuildingPastels{{
    {0.88f, 0.85f, 0.80f, 1.0f},  // stone
    {0.90f, 0.78f, 0.66f, 1.0f},  // peach
    {0.74f, 0.82f, 0.86f, 1.0f},  // powder blue
    {0.86f, 0.86f, 0.70f, 1.0f},  // straw
    {0.78f, 0.86f, 0.76f, 1.0f},  // mint
    {0.86f, 0.74f, 0.76f, 1.0f},  // rose
}};
inline constexpr Vec4 kRoofTiles{0.55f, 0.22f, 0.16f, 1.0f};
inline constexpr Vec4 kRoofSlate{0.30f, 0.32f, 0.36f, 1.0f};
inline constexpr Vec4 kWindowDark{0.25f, 0.32f, 0.42f, 1.0f};
inline constexpr Vec4 kWindowLit{1.00f, 0.85f, 0.55f, 1.0f};
inline constexpr Vec4 kDoor{0.36f, 0.24f, 0.16f, 1.0f};

// ---- sky gradients per time of day and weather ----
struct SkyGradient {
  Vec4 zenith;
  Vec4 horizon;
  Vec4 ground;
};
inline constexpr SkyGradient kSkyDay{
    {0.22f, 0.42f, 0.78f, 1.0f}, {0.72f, 0.80f, 0.90f, 1.0f}, {0.34f, 0.32f, 0.30f, 1.0f}};
inline constexpr SkyGradient kSkyNight{
    {0.02f, 0.03f, 0.08f, 1.0f}, {0.08f, 0.10f, 0.18f, 1.0f}, {0.03f, 0.03f, 0.04f, 1.0f}};
inline constexpr SkyGradient kSkyRain{
    {0.30f, 0.33f, 0.38f, 1.0f}, {0.52f, 0.55f, 0.58f, 1.0f}, {0.25f, 0.25f, 0.26f, 1.0f}};
inline constexpr SkyGradient kSkySnow{
    {0.62f, 0.68f, 0.76f, 1.0f}, {0.88f, 0.90f, 0.94f, 1.0f}, {0.70f, 0.72f, 0.75f, 1.0f}};

// ---- cues: brighter than anything else on screen ----
inline constexpr Vec4 kCheckpointGlow{1.00f, 0.85f, 0.10f, 1.0f};
inline constexpr Vec4 kGuideLine{0.20f, 1.00f, 0.40f, 1.0f};
inline constexpr Vec4 kFinishGreen{0.10f, 0.80f, 0.30f, 1.0f};
inline constexpr Vec4 kBarrierOrange{0.90f, 0.35f, 0.10f, 1.0f};

}  // namespace engine::palette
