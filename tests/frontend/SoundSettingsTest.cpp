/*
 * Checks how the settings panel and Control_Sound move volumes between sliders, stored preferences
 * and audio sources. SoundScene builds both components over the same four sources, and its sliders
 * call Update_Sound when their value changes. The first frame loads the sliders from the
 * preferences, a slider move stores and applies the values, and Control_Sound applies stored
 * values while a scene is being created. Preferences outlive a scene within one harness, which
 * lets a test load a second scene and see what the first one stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/AudioManager_BG.h"
#include "frontend/Control_Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "tests/support/Harness.h"

namespace {

// A scene with two music and two effect sources, optionally the settings panel (its sliders wired to
// Update_Sound, as the panel's scene has them) and optionally a Control_Sound over the same sources.
struct SoundScene {
  // Differs from each volume the tests expect after a write, so a source still at 0.6 has not been
  // touched.
  static constexpr float kSceneVolume = 0.6f;  // what the sources start at in the scene
  static constexpr float kSliderValue = 0.3f;  // the sliders' scene value

  engine::testing::Harness h;
  std::vector<engine::AudioSource*> music, effects;
  AudioManager_BG* panel = nullptr;

  // Each load replaces the scene, so the pointers from the previous one are dropped first. After a
  // load without the panel, `panel` stays null and must not be used.
  void load(bool withPanel, bool withControl) {
    music.clear();
    effects.clear();
    panel = nullptr;
    h.load(1, "Main_Menu", [this, withPanel, withControl](engine::Engine& e) {
      auto source = [&](const std::string& name) {
        auto& s = e.create_object(name).add_component<engine::AudioSource>();
        s.set_volume(kSceneVolume);
        return &s;
      };
      music = {source("Music A"), source("Music B")};
      effects = {source("Horn"), source("Engine")};
      engine::Array<engine::Handle<engine::AudioSource>> musicList{music[0], music[1]};
      engine::Array<engine::Handle<engine::AudioSource>> effectList{effects[0], effects[1]};
      if (withControl) {
        auto& control = e.create_object("Sound").add_component<Control_Sound>();
        control.BAckground_Audio = musicList;
        control.Sound_Effect_Audio = effectList;
      }
      if (withPanel) {
        auto& o = e.create_object("Settings");
        panel = &o.add_component<AudioManager_BG>();
        auto slider = [&](const char* name) {
          auto& s = o.create_child(name).add_component<engine::Slider>();
          // Set before the listener is attached. In the other order this assignment would run
          // Update_Sound while the panel's sliders and source lists are still unassigned.
          s.set_value(kSliderValue);
          s.on_value_changed().add_listener(
              [p = engine::Handle<AudioManager_BG>(panel)](float) { p->Update_Sound(); });
          return engine::Handle<engine::Slider>(s);
        };
        panel->Bg_Slider = slider("Music slider");
        panel->Sound_Effect_Slider = slider("Effects slider");
        panel->BAckground_Audio = musicList;
        panel->Sound_Effect_Audio = effectList;
      }
    });
  }
  std::vector<float> volumes(const std::vector<engine::AudioSource*>& sources) const {
    std::vector<float> out;
    for (auto* s : sources) out.push_back(s->volume());
    return out;
  }
};

TEST(SoundSettings, FirstFrameWritesDefaultsOnceAndLoadsStoredVolumesAfterwards) {
  struct Case {
    const char* name;
    bool stored;  // "FirstPlay" -1 with 0.25 / 0.75 stored
    float music, effects;
  };
  for (const Case& c : {Case{"first run", false, 1.0f, 1.0f}, Case{"volumes stored", true, 0.25f, 0.75f}}) {
    SCOPED_TRACE(c.name);
    SoundScene s;
    if (c.stored) {
      s.h.prefs().set_int(AudioManager_BG::FirstPlay, -1);
      s.h.prefs().set_float(AudioManager_BG::Background_Pref, 0.25f);
      s.h.prefs().set_float(AudioManager_BG::Sound_Effect_Pref, 0.75f);
    }
    s.load(true, false);
    s.h.run_frames(1);

    EXPECT_FLOAT_EQ(s.panel->Bg_Slider->value(), c.music);
    // The trap is in the stored case: if setting the music slider to 0.25 ran Update_Sound, the
    // effects slider's scene value 0.3 would overwrite the stored 0.75 before it was read.
    EXPECT_FLOAT_EQ(s.panel->Sound_Effect_Slider->value(), c.effects);
    // The keys are spelled out here while the setup uses the class constants, so changing a
    // constant's text, which would orphan players' stored settings, fails the test.
    EXPECT_EQ(s.h.prefs().get_int("FirstPlay"), -1);
    EXPECT_FLOAT_EQ(s.h.prefs().get_float("Background_Pref"), c.music);
    EXPECT_FLOAT_EQ(s.h.prefs().get_float("Sound_Effect_Pref"), c.effects)
        << "loading the music slider first "
           "must not store the other's value";
    const std::vector<float> untouched(2, SoundScene::kSceneVolume);
    EXPECT_EQ(s.volumes(s.music), untouched);
    EXPECT_EQ(s.volumes(s.effects), untouched);
  }
}

TEST(SoundSettings, MovingASliderStoresAndAppliesWhileSaveOnlyStores) {
  SoundScene s;
  s.load(true, false);
  s.h.run_frames(1);
  // The first frame leaves the sources at 0.6, so this explicit call gives the later checks a
  // known start of 1.0.
  s.panel->Update_Sound();  // both lists now follow the sliders (1, 1)

  s.panel->Bg_Slider->set_value(0.25f);
  EXPECT_EQ(s.volumes(s.music), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_EQ(s.volumes(s.effects), (std::vector<float>{1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(s.h.prefs().get_float("Background_Pref"), 0.25f);
  EXPECT_FLOAT_EQ(s.h.prefs().get_float("Sound_Effect_Pref"), 1.0f);

  // Changing the slider without notifying keeps Update_Sound out of it, so the stored 0.5 can come
  // only from SaveSoundSetting while the sources stay at 1.0.
  s.panel->Sound_Effect_Slider->set_value_without_notify(0.5f);
  s.panel->SaveSoundSetting();
  EXPECT_FLOAT_EQ(s.h.prefs().get_float("Sound_Effect_Pref"), 0.5f);
  EXPECT_EQ(s.volumes(s.effects), (std::vector<float>{1.0f, 1.0f}));
}

TEST(SoundSettings, ControlSoundAppliesTheStoredVolumesWhenTheSceneIsCreated) {
  SoundScene s;
  // Nothing stored yet: silent, even though the panel in the same scene stores 1.0 on its first frame.
  s.load(true, true);
  // No frame has run since the load, so these zeros were written during creation; a missing float
  // preference reads as 0.
  EXPECT_EQ(s.volumes(s.music), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(s.volumes(s.effects), (std::vector<float>{0.0f, 0.0f}));
  s.h.run_frames(1);
  // Notifies Update_Sound, which stores 0.4 for music. The effects value expected after the next
  // load is the 1.0 that the panel's first frame stored.
  s.panel->Bg_Slider->set_value(0.4f);

  // The next scene load picks up the stored values before any first frame.
  s.load(false, true);
  EXPECT_EQ(s.volumes(s.music), (std::vector<float>{0.4f, 0.4f}));
  EXPECT_EQ(s.volumes(s.effects), (std::vector<float>{1.0f, 1.0f}));
  EXPECT_TRUE(s.h.log().error_lines().empty());
}

}  // namespace
