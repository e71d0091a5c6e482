/*
 * Polls the ad facade from a named sequence that runs while this behaviour is enabled. Enabling
 * records and hides the button's descendants, then starts the polling; the first successful test
 * shows them again and ends the sequence.
 */
#include "ads/RewardReadyCheck.h"

#include "ads/AdsController.h"

const engine::MethodTable& RewardReadyCheck::methods() const {
  // start_sequence and stop_sequence find the method by this string, so a rename must change all
  // of them together.
  static const auto table = engine::MethodTable::of<RewardReadyCheck>(
      {{"CheckIfRewardReady", &RewardReadyCheck::CheckIfRewardReady}});
  return table;
}

void RewardReadyCheck::on_create() {
  if (!RewardedBtn) RewardedBtn = object().get_component<engine::Button>();
}

void RewardReadyCheck::on_enable() {
  RewardedBtn->set_interactable(false);
  engine::GameObject& button = RewardedBtn->object();
  if (button.child_count() > 0) {
    heirarchy.clear();
    heirarchy.push_back(button.handle());
    for (engine::GameObject* o : button.descendants()) heirarchy.push_back(o->handle());
    // Starts at 1 because entry 0 is the button's own object, which has to stay visible.
    for (int i = 1; i < heirarchy.Length(); ++i) heirarchy[i]->set_active(false);
  }
  start_sequence("CheckIfRewardReady");
}

void RewardReadyCheck::on_disable() { stop_sequence("CheckIfRewardReady"); }

// Only the rewarded slot counts: a ready rewarded interstitial leaves the button disabled.
engine::Sequence RewardReadyCheck::CheckIfRewardReady() {
  for (;;) {
    const auto& ads = AdsController::Instance;
    // A facade or manager that does not exist yet counts as not ready, and polling goes on.
    if (ads && ads->_admobManager && AdsController::ReadyToShow(ads->_admobManager->_rewardedAd, 0)) {
      RewardedBtn->set_interactable(true);
      if (RewardedBtn->object().child_count() > 0) {
        for (const auto& o : heirarchy) o->set_active(true);
      }
      co_return;
    }
    // Real time, so the test goes on while the game stands still.
    co_await engine::WaitRealSeconds{RecheckTime};
  }
}
