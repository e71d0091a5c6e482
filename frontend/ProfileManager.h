#pragma once
// The profile screens over the menu: age, avatar and country panels on a profile canvas, shown once per cold
// start. The choices are highlighted while the menu lives and never stored. On the way through, the screens
// arrange the banners and show interstitials behind a three-second loading overlay; entered any other way,
// the menu shows one such interstitial unless it is about to continue into the next level.

#include <cstdint>

#include "platform/audio/AudioSource.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Button.h"

class ProfileManager : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  // Fields keep their declared order; access changes along the way.
 private:
  engine::Handle<engine::Button> saveAvatar;
  engine::Handle<engine::Button> SaveCountrty;
  engine::Handle<engine::Button> SaveAge;

 public:
  Object avaterPanel;
  Object countryPanel;
  Object agePanel;
  // Holds the panels. This behaviour sits elsewhere: closing the canvas must not stop its ad sequences.
  Object profileCanvas;

 private:
  Object AdsLoading;

 public:
  // One selection highlight per choice.
  engine::Array<Object> avatras;
  engine::Array<Object> country;
  std::int32_t selectedAvatar = 1;
  std::int32_t selectedCountry = 3;
  engine::Handle<engine::AudioSource> BtnClick;

  // The scene's settings of the private references: the three confirm buttons and the loading overlay.
  void SetSceneReferences(engine::Handle<engine::Button> avatarConfirm,
                          engine::Handle<engine::Button> countryConfirm,
                          engine::Handle<engine::Button> ageConfirm, Object adsLoading);

  void on_create() override;
  void on_first_frame() override;

  const engine::MethodTable& methods() const override;

  // The avatar and country choices, each with its own index.
  void ClickAvatar(int a);
  void ClickCountry(int a);

 private:
  void AgeSave();
  void AvatarSave();
  void CountrySave();
  void PlayBtnClick();

  engine::Sequence PanelAds();
  engine::Sequence StartAds();

  // "Next_Level" as the menu was entered. The menu clears the key on its own first frame, which may come
  // before this one.
  std::int32_t nextLevelOnEntry = 0;
};
