#pragma once
// The shop screen: the player browses the car catalogue one car at a time, unlocks cars with coins, selects
// an owned car and buys its upgrade levels. The coin balance belongs to this screen alone: it starts at its
// scene value every time the screen is created and is never stored. The catalogue is loaded (or written for
// the first time) before anything is shown; unlocks and upgrades stay in memory until the next save.

#include <cstdint>
#include <string>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shop/SaveLoadData.h"
#include "shop/ShopData.h"

namespace ShopUpgradeSystem {

class ShopUI : public engine::Behaviour {
 public:
  void on_first_frame() override;

  // Whether the shop is closed because its save file cannot be used (and is kept as it is).
  bool IsClosed() const { return saveLoadData && saveLoadData->HasDamagedFile(); }
  // Why it is closed; empty while it is open.
  std::string ClosedReason() const { return IsClosed() ? saveLoadData->DamageReason() : std::string(); }
  // The player's choice when the shop is closed: start it afresh (the damaged file is kept under a dated
  // name) and show it. Raises, leaving the shop closed, when the reset cannot be saved.
  void ResetShop();

  // Scene set-up for the values the screen keeps to itself.
  void set_totalCoins(std::int32_t coins) { totalCoins = coins; }
  void set_saveLoadData(engine::Handle<SaveLoadData> data) { saveLoadData = data; }

 private:
  std::int32_t totalCoins = 5000;
  engine::Handle<SaveLoadData> saveLoadData;

 public:
  // One car model per catalogue entry, in catalogue order; only the car on show is active.
  engine::Array<engine::Handle<engine::GameObject>> carList;
  // The catalogue: authored in the scene, replaced by the save file once it exists.
  ShopData shopData;
  engine::Handle<engine::Text> unlockBtnText;
  engine::Handle<engine::Text> upgradeBtnText;
  engine::Handle<engine::Text> levelText;
  engine::Handle<engine::Text> carNameText;
  engine::Handle<engine::Text> speedText;
  engine::Handle<engine::Text> accelerationText;
  engine::Handle<engine::Text> totalCoinsText;
  engine::Handle<engine::Button> unlockBtn;
  engine::Handle<engine::Button> upgradeBtn;
  engine::Handle<engine::Button> nextBtn;
  engine::Handle<engine::Button> previousButton;

 private:
  // Catalogue index of the car on show, and of the selected car.
  std::int32_t currentIndex = 0;
  std::int32_t selectedIndex = 0;

  bool handlersAttached = false;

  // Shows the loaded catalogue and makes the buttons work: the set-up after the catalogue is in place.
  void ShowCatalogue();
  void AttachHandlers();

  // Button handlers.
  void UnlockSelectButton();
  void UpgradeButton();
  void NextButton();
  void PreviousButton();

  // Refresh the labels and buttons for the car on show.
  void SetCarInfo();
  void UnlockButtonStatus();
  void UpgradeButtonStatus();

  int LastIndex() const { return shopData.shopItems.Length() - 1; }
  // Takes `cost` coins when the balance covers it. A negative cost is a catalogue error: it is reported and
  // nothing is paid, since it would add coins (or overflow the balance) instead of taking them.
  bool Pay(const ShopItem& car, std::int32_t cost);
};

}  // namespace ShopUpgradeSystem
