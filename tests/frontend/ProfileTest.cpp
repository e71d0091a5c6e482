/*
 * Drives the profile screens in a simulated engine and checks which panels show, when
 * interstitials are requested and which choice is highlighted. The fixture's constructor loads a
 * boot scene holding the ad facade; load_menu then stores the two entry preferences, builds the
 * menu scene and runs its first frame. The tests click the panels' Save buttons and read the
 * outcome from the object tree, the preferences and the ad requests recorded since load_menu's
 * mark. The lookup helpers search the objects load_menu builds, so it has to run before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "frontend/Main_Menu.h"
#include "frontend/ProfileManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

namespace {

constexpr int kChoices = 6;

// The menu scene as far as the profile screens need it: the ad facade, the menu controller (held still, so
// only its overlay is in play), the profile canvas with its three panels, their confirm buttons and the
// choice highlights, and the profile's own loading overlay.
class ProfileTest : public ::testing::Test {
 protected:
  // The ad object comes with the boot scene and survives into every menu load.
  ProfileTest() {
    ads_testing::prepare_game_ads(h.engine());
    h.load(0, "Loading", [](engine::Engine& e) { ads_testing::add_game_ad_facade(e); });
    ads_testing::prepare_banner_views();
    h.run_seconds(ads_testing::kBannerViewsReady);
  }

  // The preferences are written before the load, so they are in place for whatever the new
  // components read at creation or in their first frame. One frame has already run when this
  // returns.
  void load_menu(int isFromSplash, int nextLevel, bool menuClearsNextLevelFirst = false) {
    h.prefs().set_int("IsFromSplash", isFromSplash);
    h.prefs().set_int("Next_Level", nextLevel);
    h.load(1, "Main_Menu", [this, menuClearsNextLevelFirst](engine::Engine& e) {
      auto& menuObject = e.create_object("Menu");
      auto& menu = menuObject.add_component<Main_Menu>();
      menu.set_enabled(false);
      menu.Loading_ADV_New = hidden(menuObject.create_child("Loading_ADV_New"));
      if (menuClearsNextLevelFirst) {
        // Stands in for the menu's first frame, which runs first here and clears the key.
        auto& clearer = menuObject.add_component<engine::testing::Probe>(journal, "menu");
        // The probe is created before the Profile object, which is what puts its first frame ahead
        // of the profile's; building Profile earlier would turn this case into the plain one.
        clearer.on_first_do = [] { engine::PreferenceStore::current().set_int("Next_Level", 0); };
      }

      auto& profileObject = e.create_object("Profile");
      auto& profile = profileObject.add_component<ProfileManager>();
      auto& canvas = profileObject.create_child("ProfileCanvas");
      // The canvas starts hidden while AgePanel below it stays active itself, so AgePanel counts
      // as shown only once something activates the canvas.
      canvas.set_active(false);
      profile.profileCanvas = canvas.handle();
      profile.agePanel = canvas.create_child("AgePanel").handle();
      profile.avaterPanel = hidden(canvas.create_child("AvatarPanel"));
      profile.countryPanel = hidden(canvas.create_child("CountryPanel"));
      for (int i = 0; i < kChoices; ++i) {
        profile.avatras.push_back(hidden(profile.avaterPanel->create_child("Avatar" + std::to_string(i))));
        profile.country.push_back(hidden(profile.countryPanel->create_child("Country" + std::to_string(i))));
      }
      const auto confirm = [](engine::GameObject& panel) {
        return engine::Handle<engine::Button>(panel.create_child("Save").add_component<engine::Button>());
      };
      profile.SetSceneReferences(confirm(*profile.avaterPanel), confirm(*profile.countryPanel),
                                 confirm(*profile.agePanel),
                                 hidden(profileObject.create_child("AdsLoading")));
      auto& click = profileObject.create_child("Click").add_component<engine::AudioSource>(
          engine::AudioClip::create("click", 0.2f));
      click.set_play_on_awake(false);
      profile.BtnClick = click;
    });
    // The facade survives from an earlier load; count this entry's requests only.
    adCalls.mark();
    // The mark has to precede this frame, because the banner requests the tests compare are made
    // during it.
    h.run_frames(1);
  }

  static engine::Handle<engine::GameObject> hidden(engine::GameObject& o) {
    o.set_active(false);
    return o.handle();
  }

  ProfileManager& profile() { return *h.engine().find("Profile")->get_component<ProfileManager>(); }
  engine::GameObject& object(const std::string& name) {
    // Searches under Profile first and then under Menu, where Loading_ADV_New lives. A name found
    // in neither would dereference an empty result, so callers pass only names that load_menu
    // created.
    auto found = h.engine().find("Profile")->find_descendant(name);
    return found ? *found : *h.engine().find("Menu")->find_descendant(name);
  }
  bool active(const std::string& name) { return object(name).active_in_hierarchy(); }
  void confirm(const std::string& panel) {
    object(panel).find_child("Save")->get_component<engine::Button>()->click();
  }
  std::vector<std::string> requests() { return adCalls.since_mark(); }
  // Counts from the mark, not from the last call, so the total grows across the overlays of one
  // menu load: 1, 2, then 3 in a cold start.
  int interstitials() {
    const auto all = requests();
    return static_cast<int>(std::count(all.begin(), all.end(), "ShowInterstitial 0"));
  }
  // Runs the three seconds of an overlay, checking that the interstitial waits for their end.
  void run_overlay(const std::string& overlay, int interstitialsBefore) {
    EXPECT_TRUE(active(overlay));
    // At 50 frames a second, 145 frames are 2.9 s and the ten after them reach 3.1 s, so the two
    // checks bracket the three-second mark with a margin for frames already run.
    h.run_frames(145);
    EXPECT_EQ(interstitials(), interstitialsBefore) << "not before three seconds";
    EXPECT_TRUE(active(overlay));
    h.run_frames(10);
    EXPECT_EQ(interstitials(), interstitialsBefore + 1);
    EXPECT_FALSE(active(overlay));
  }

  std::vector<std::string> journal;  // before the harness: the probe writes into it
  engine::testing::Harness h;
  // Initialised from the harness's engine, so it has to be declared after h.
  ads_testing::GameAdCalls adCalls{h.engine().service<engine::MobileAdsSdk>()};
};

TEST_F(ProfileTest, ColdStartRunsThePanelsWithThreeInterstitials) {
  load_menu(1, 0);

  EXPECT_TRUE(active("ProfileCanvas"));
  EXPECT_TRUE(active("AgePanel"));
  // Avatar1 sits in a panel that is still hidden, so its own flag is read; active() would report
  // false here whatever the highlight.
  EXPECT_TRUE(object("Avatar1").active_self());
  EXPECT_TRUE(object("Country3").active_self());
  EXPECT_EQ(requests(), (std::vector<std::string>{"HideBanner 0", "HideBanner 1", "HideBanner 2",
                                                  "ShowBanner 0", "ShowBanner 1"}));
  EXPECT_EQ(h.prefs().get_int("IsFromSplash"), 0) << "a later return to the menu skips the profile";
  run_overlay("AdsLoading", 0);

  confirm("AgePanel");
  EXPECT_FALSE(active("AgePanel"));
  EXPECT_TRUE(active("AvatarPanel"));
  EXPECT_TRUE(profile().BtnClick->is_playing());

  confirm("AvatarPanel");
  EXPECT_FALSE(active("AvatarPanel"));
  EXPECT_TRUE(active("CountryPanel"));
  // The count passed in is still 1, which also checks that confirming the age panel requested no
  // interstitial of its own.
  run_overlay("AdsLoading", 1);

  confirm("CountryPanel");
  EXPECT_FALSE(active("ProfileCanvas"));
  run_overlay("Loading_ADV_New", 2);

  EXPECT_EQ(interstitials(), 3);
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(ProfileTest, OtherEntriesHideTheProfileAndShowOneInterstitialUnlessTheMenuContinues) {
  struct Case {
    const char* name;
    int nextLevel;
    bool menuClearsFirst;
    int interstitials;
  };
  // In the last case the key is already 0 when the profile's first frame comes. A profile that
  // read it only then would take this for a return from a level and show an interstitial, where 0
  // are expected.
  for (const Case& c :
       {Case{"back from a level", 0, false, 1}, Case{"continuing to the next level", 1, false, 0},
        Case{"continuing, the menu clearing the key first", 1, true, 0}}) {
    SCOPED_TRACE(c.name);
    load_menu(0, c.nextLevel, c.menuClearsFirst);
    EXPECT_FALSE(active("ProfileCanvas"));
    EXPECT_EQ(requests(), (std::vector<std::string>{"HideBanner 0", "HideBanner 1", "HideBanner 2",
                                                    "ShowBanner 0", "ShowBanner 1"}));
    // The overlay has to be up exactly when an interstitial will follow, so the continuing cases
    // must not flash it.
    EXPECT_EQ(active("Loading_ADV_New"), c.interstitials == 1);
    h.run_frames(155);
    EXPECT_EQ(interstitials(), c.interstitials);
    EXPECT_FALSE(active("Loading_ADV_New"));
    EXPECT_FALSE(active("AdsLoading"));
    EXPECT_TRUE(h.log().error_lines().empty());
  }
}

TEST_F(ProfileTest, ChoosingMovesTheHighlightFromThePreviousChoice) {
  load_menu(1, 0);
  profile().ClickAvatar(4);
  profile().ClickAvatar(2);
  profile().ClickCountry(0);

  // Collecting every active index, instead of testing the chosen one, catches a highlight left
  // behind: Avatar1 from the start, Avatar4 from the first click, or Country3.
  std::vector<int> avatars, countries;
  for (int i = 0; i < kChoices; ++i) {
    if (profile().avatras[i]->active_self()) avatars.push_back(i);
    if (profile().country[i]->active_self()) countries.push_back(i);
  }
  EXPECT_EQ(avatars, std::vector<int>{2});
  EXPECT_EQ(countries, std::vector<int>{0});
  EXPECT_EQ(profile().selectedAvatar, 2);
  EXPECT_EQ(profile().selectedCountry, 0);
}

}  // namespace
