#pragma once
// Keeps the shop catalogue in "ShopData.json" in the data folder. The first start of the shop screen writes
// the catalogue authored in the scene; later starts load the file in its place. While the app runs, the
// catalogue is saved again each time the app goes to the background or comes back.

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace ShopUpgradeSystem {

class ShopUI;

class SaveLoadData : public engine::Behaviour {
 public:
  // First write or load of the catalogue, then saving on pause and resume is allowed. A failed read, parse
  // or write is logged and raised again; saving then stays off for the rest of the run, so a file that could
  // not be read is never overwritten.
  void Initialize();
  // Writes shopUI's catalogue. The earlier file is replaced only once the new one is complete on disk, so a
  // failed write leaves it as it was.
  void SaveData();
  // Makes the next Initialize write the authored catalogue again. The file itself stays until then.
  void ClearData();

  void on_app_pause(bool paused) override;

  // Scene set-up: the shop screen whose catalogue this component saves and replaces.
  void set_shopUI(engine::Handle<ShopUI> ui);

 private:
  void LoadData();

  engine::Handle<ShopUI> shopUI;
  bool canSave = false;
};

}  // namespace ShopUpgradeSystem
