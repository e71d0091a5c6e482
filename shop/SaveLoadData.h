#pragma once
// Keeps the shop catalogue in "ShopData.json" in the data folder. The first start of the shop screen writes
// the catalogue authored in the scene; later starts load the file in its place. While the app runs, the
// catalogue is saved again each time the app goes to the background or comes back. Every save keeps the
// file it replaces as its last good copy, which takes the file's place when the file cannot be read.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/RepeatedError.h"
#include "shop/ShopData.h"

namespace ShopUpgradeSystem {

class ShopUI;

class SaveLoadData : public engine::Behaviour {
 public:
  // First write or load of the catalogue, then saving on pause and resume is allowed. Only a true first run
  // writes the authored catalogue: no file and no copy of one, or a reset asked for with ClearData. A
  // missing "GameStartFirstTime" alone (a lost preference store) loads the file that is there. A file that
  // cannot be used and has no good copy is kept exactly as it is: Initialize logs and raises the error, and
  // nothing saves over the file until the player resets the shop (ResetDamagedData).
  void Initialize();
  // Writes shopUI's catalogue. The earlier file is replaced only once the new one is complete on disk, so a
  // failed write leaves it as it was. Refused (raises) while the file is damaged and kept.
  void SaveData();
  // Makes the next Initialize write the authored catalogue again. The file itself stays until then.
  void ClearData();

  // Whether the save file could not be used and is kept as it is; the shop stays closed meanwhile.
  bool HasDamagedFile() const { return damagedFile; }
  // Why, in the words of the error line.
  const std::string& DamageReason() const { return damageReason; }
  // The player's choice to start the shop afresh: the damaged file is kept under a dated name beside it, the
  // authored catalogue is written in its place and saving is allowed again. Raises when the file cannot be
  // moved or the new one written; the shop then stays closed.
  void ResetDamagedData();

  // Saves when saving is allowed. A save that fails keeps the catalogue in memory for the next try; a
  // failure that repeats on every pause (a read-only data folder) is logged once, then counted.
  void on_app_pause(bool paused) override;

  // Scene set-up: the shop screen whose catalogue this component saves and replaces.
  void set_shopUI(engine::Handle<ShopUI> ui);

 private:
  void LoadData();
  // The file holds nothing usable and has no good copy: keep it, close the shop, raise.
  [[noreturn]] void KeepDamaged(const std::string& reason);

  engine::Handle<ShopUI> shopUI;
  bool canSave = false;
  bool damagedFile = false;
  std::string damageReason;
  // The catalogue as the scene authored it, for a first run or a reset after a failed load replaced it.
  ShopData authoredData;
  bool authoredKept = false;
  engine::RepeatedError saveErrors{"shop catalogue not saved"};
};

}  // namespace ShopUpgradeSystem
