#include "shop/SaveLoadData.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"
#include "shop/ShopData.h"
#include "shop/ShopDataFile.h"
#include "shop/ShopUI.h"

namespace ShopUpgradeSystem {

namespace {

std::string save_file() { return engine::DataFolder::persistent_data_path() + "/ShopData.json"; }

}  // namespace

void SaveLoadData::set_shopUI(engine::Handle<ShopUI> ui) { shopUI = ui; }

void SaveLoadData::Initialize() {
  // A run that died mid-save left its temporary file; the save file itself is whole, so these are clutter.
  engine::TextFile::remove_stale_temporaries(save_file());
  engine::PreferenceStore& prefs = engine::PreferenceStore::current();
  if (prefs.get_int("GameStartFirstTime") == 1) {
    LoadData();
  } else {
    SaveData();
    prefs.set_int("GameStartFirstTime", 1);
    engine::Log::debug("saved_data");
  }
  canSave = true;
}

void SaveLoadData::LoadData() {
  ShopUI& ui = *shopUI;
  try {
    const std::string text = engine::TextFile::read(save_file());
    engine::Log::debug("Load:" + text);
    ui.shopData = ShopData();
    ui.shopData = ShopDataFile::parse(text);
    engine::Log::debug("Data Loaded");
  } catch (const std::exception& error) {
    engine::Log::debug(std::string("Error Loading Data:") + error.what());
    // The player's file is left exactly as it is: nothing saves over it for the rest of this run.
    engine::Log::error("the shop's save file " + save_file() + " cannot be loaded (" + error.what() +
                       "); it is kept as it is and the shop stays closed for this run");
    throw;
  }
}

void SaveLoadData::SaveData() {
  const std::string text = ShopDataFile::format(shopUI->shopData);
  engine::Log::debug("Save:" + text);
  try {
    // A fresh install may not have its data folder yet.
    engine::DataFolder::ensure_current();
    engine::TextFile::write(save_file(), text);
  } catch (const std::exception& error) {
    engine::Log::debug(std::string("Error Saving Data:") + error.what());
    throw;
  }
  engine::Log::debug("Data Saved");
}

void SaveLoadData::ClearData() {
  engine::Log::debug("Data Cleared");
  engine::PreferenceStore::current().set_int("GameStartFirstTime", 0);
}

void SaveLoadData::on_app_pause(bool /*paused*/) {
  if (canSave) SaveData();
}

}  // namespace ShopUpgradeSystem
