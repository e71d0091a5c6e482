#include "shop/ShopUI.h"

#include <cstdint>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/prefs/PreferenceStore.h"
#include "shop/ShopKeys.h"

namespace ShopUpgradeSystem {

namespace {

std::string number(std::int64_t value) { return engine::TextFormat::integer(value); }

}  // namespace

void ShopUI::on_first_frame() {
  // A catalogue that could not be loaded or first written stops the set-up here: nothing is shown and the
  // buttons stay without handlers. A damaged save file has said so in its own line already; a failed first
  // write is reported by the engine.
  try {
    saveLoadData->Initialize();
  } catch (const std::exception&) {
    if (IsClosed()) return;
    throw;
  }
  ShowCatalogue();
}

void ShopUI::ResetShop() {
  saveLoadData->ResetDamagedData();
  ShowCatalogue();
}

void ShopUI::ShowCatalogue() {
  currentIndex = engine::PreferenceStore::current().get_int(ShopKeys::kSelectedItem, 0);
  selectedIndex = currentIndex;
  totalCoinsText->set_text(number(totalCoins));
  SetCarInfo();

  // The buttons may outlive this screen, so the handlers reach it through a handle.
  if (!handlersAttached) AttachHandlers();

  if (currentIndex == 0) previousButton->set_interactable(false);
  if (currentIndex == LastIndex()) nextBtn->set_interactable(false);
  carList[currentIndex]->set_active(true);
  UnlockButtonStatus();
  UpgradeButtonStatus();
}

void ShopUI::AttachHandlers() {
  handlersAttached = true;
  const engine::Handle<ShopUI> self(this);
  unlockBtn->on_click().add_listener([self] {
    if (self) self->UnlockSelectButton();
  });
  upgradeBtn->on_click().add_listener([self] {
    if (self) self->UpgradeButton();
  });
  nextBtn->on_click().add_listener([self] {
    if (self) self->NextButton();
  });
  previousButton->on_click().add_listener([self] {
    if (self) self->PreviousButton();
  });
}

void ShopUI::SetCarInfo() {
  const ShopItem& car = shopData.shopItems[currentIndex];
  const CarLevelData& level = car.carLevelsData[car.unlockedLevel];
  carNameText->set_text(car.carName);
  levelText->set_text("Level:" + number(std::int64_t{car.unlockedLevel} + 1));
  speedText->set_text("Speed:" + number(level.speed));
  accelerationText->set_text("Acc:" + number(level.acceleration));
}

void ShopUI::UnlockButtonStatus() {
  const ShopItem& car = shopData.shopItems[currentIndex];
  if (car.isUnlocked) {
    const bool selected = currentIndex == selectedIndex;
    unlockBtn->set_interactable(!selected);
    unlockBtnText->set_text(selected ? "Selected" : "Select");
  } else {
    unlockBtn->set_interactable(true);
    unlockBtnText->set_text(number(car.unlockCost));
  }
}

void ShopUI::UpgradeButtonStatus() {
  const ShopItem& car = shopData.shopItems[currentIndex];
  if (!car.isUnlocked) {
    upgradeBtn->set_interactable(false);
    upgradeBtnText->set_text("Locked");
  } else if (car.unlockedLevel < car.carLevelsData.Length() - 1) {
    upgradeBtn->set_interactable(true);
    upgradeBtnText->set_text("Upgrade Cost:" + number(car.carLevelsData[car.unlockedLevel + 1].unlockCost));
  } else {
    upgradeBtn->set_interactable(false);
    upgradeBtnText->set_text("Max Lvl Reached");
  }
}

void ShopUI::NextButton() {
  if (currentIndex >= LastIndex()) return;
  // Both models are looked up first, so a car list shorter than the catalogue fails before anything moves.
  engine::GameObject& shown = *carList[currentIndex];
  engine::GameObject& next = *carList[currentIndex + 1];
  shown.set_active(false);
  ++currentIndex;
  next.set_active(true);
  SetCarInfo();
  if (currentIndex == LastIndex()) nextBtn->set_interactable(false);
  if (!previousButton->interactable()) previousButton->set_interactable(true);
  UnlockButtonStatus();
  UpgradeButtonStatus();
}

void ShopUI::PreviousButton() {
  if (currentIndex <= 0) return;
  engine::GameObject& shown = *carList[currentIndex];
  engine::GameObject& previous = *carList[currentIndex - 1];
  shown.set_active(false);
  --currentIndex;
  previous.set_active(true);
  SetCarInfo();
  if (currentIndex == 0) previousButton->set_interactable(false);
  if (!nextBtn->interactable()) nextBtn->set_interactable(true);
  UnlockButtonStatus();
  UpgradeButtonStatus();
}

bool ShopUI::Pay(const ShopItem& car, std::int32_t cost) {
  if (cost < 0) {
    engine::Log::error(fmt::format(
        "Shop: \"{}\" has a negative cost ({}) in the catalogue; it cannot be bought", car.carName, cost));
    return false;
  }
  if (totalCoins < cost) return false;
  totalCoins -= cost;
  totalCoinsText->set_text(number(totalCoins));
  return true;
}

void ShopUI::UnlockSelectButton() {
  ShopItem& car = shopData.shopItems[currentIndex];
  if (!car.isUnlocked) {
    // Too few coins: the press does nothing at all.
    if (!Pay(car, car.unlockCost)) return;
    car.isUnlocked = true;
    UpgradeButtonStatus();
  }
  // An unlock selects the car in the same press.
  unlockBtnText->set_text("Selected");
  selectedIndex = currentIndex;
  engine::PreferenceStore::current().set_int(ShopKeys::kSelectedItem, currentIndex);
  unlockBtn->set_interactable(false);
}

void ShopUI::UpgradeButton() {
  ShopItem& car = shopData.shopItems[currentIndex];
  const int top = car.carLevelsData.Length() - 1;
  // The button is only interactable in this case; the check keeps a stray call from buying past the top.
  if (!car.isUnlocked || car.unlockedLevel >= top) return;
  const int level = car.unlockedLevel;
  if (!Pay(car, car.carLevelsData[level + 1].unlockCost)) return;
  car.unlockedLevel = level + 1;
  if (car.unlockedLevel < top) {
    upgradeBtnText->set_text("Upgrade Cost " + number(car.carLevelsData[level + 2].unlockCost));
  } else {
    upgradeBtn->set_interactable(false);
    upgradeBtnText->set_text("Max Lvl Reached");
  }
  SetCarInfo();
}

}  // namespace ShopUpgradeSystem
