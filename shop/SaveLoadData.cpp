#include "shop/SaveLoadData.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SavedFile.h"
#include "platform/storage/TextFile.h"
#include "shop/ShopData.h"
#include "shop/ShopDataFile.h"
#include "shop/ShopKeys.h"
#include "shop/ShopUI.h"

namespace ShopUpgradeSystem {

namespace {

std::string save_file() { return engine::DataFolder::persistent_data_path() + "/ShopData.json"; }

}  // namespace

void SaveLoadData::set_shopUI(engine::Handle<ShopUI> ui) { shopUI = ui; }

void SaveLoadData::Initialize() {
  // A run that died mid-save left its temporary file; the save file itself is whole, so these are clutter.
  engine::TextFile::remove_stale_temporaries(save_file());
  if (!authoredKept) {
    authoredData = shopUI->shopData;
    authoredKept = true;
  }
  LoadData();
  engine::PreferenceStore::current().set_int(ShopKeys::kFirstTime, 1);
  canSave = true;
}

void SaveLoadData::LoadData() {
  ShopUI& ui = *shopUI;
  const engine::PreferenceStore& prefs = engine::PreferenceStore::current();
  // A value other than 1 is ClearData's request for a fresh catalogue. An absent key may only mean that the
  // store was lost, and says nothing about the file.
  const bool cleared = prefs.has_key(ShopKeys::kFirstTime) && prefs.get_int(ShopKeys::kFirstTime) != 1;
  ShopData parsed;
  bool read_any = false;
  const engine::SavedFile::Loaded loaded = engine::SavedFile::load(save_file(), [&](const std::string& text) {
    read_any = true;
    if (!cleared) engine::Log::debug("Load:" + text);
    parsed = ShopDataFile::parse(text);
  });
  switch (loaded.state) {
    case engine::SavedFile::State::damaged:
      // Even a requested reset does not write over a file that could not be read: the player's dialog does,
      // after moving it aside. A text that was read but not parsed leaves the empty catalogue.
      if (read_any) ui.shopData = ShopData();
      KeepDamaged(loaded.problem + (loaded.detail.empty() ? "" : "; " + loaded.detail));
    case engine::SavedFile::State::absent:
      if (!cleared && prefs.get_int(ShopKeys::kFirstTime) == 1)
        engine::Log::error("the shop's save file " + save_file() +
                           " is missing and has no copy; the shop starts again from its first catalogue");
      break;
    case engine::SavedFile::State::restored:
      engine::Log::error("the shop's save file " + save_file() + " cannot be loaded (" + loaded.problem +
                         ")" + engine::SavedFile::restored_text(loaded));
      [[fallthrough]];
    case engine::SavedFile::State::loaded:
      if (cleared) break;
      ui.shopData = ShopData();
      ui.shopData = std::move(parsed);
      engine::Log::debug("Data Loaded");
      return;
  }
  // A first run, or ClearData's reset: the authored catalogue becomes the file. A file it replaces stays as
  // the last good copy.
  ui.shopData = authoredData;
  SaveData();
  engine::Log::debug("saved_data");
}

void SaveLoadData::KeepDamaged(const std::string& reason) {
  damagedFile = true;
  damageReason = reason;
  canSave = false;
  engine::Log::debug("Error Loading Data:" + reason);
  // The player's file is left exactly as it is: nothing saves over it until the player resets the shop.
  const std::string message = "the shop's save file " + save_file() + " cannot be loaded (" + reason +
                              "); it is kept as it is and the shop stays closed until it is reset";
  engine::Log::error(message);
  throw std::runtime_error(message);
}

void SaveLoadData::SaveData() {
  if (damagedFile) {
    const std::string message = "the shop's save file " + save_file() +
                                " cannot be loaded and is kept as it is; nothing is saved over it until the "
                                "shop is reset";
    engine::Log::debug("Error Saving Data:" + message);
    throw std::runtime_error(message);
  }
  const std::string text = ShopDataFile::format(shopUI->shopData);
  engine::Log::debug("Save:" + text);
  try {
    // A fresh install may not have its data folder yet.
    engine::DataFolder::ensure_current();
    engine::TextFile::write_keeping_previous(save_file(), text);
  } catch (const std::exception& error) {
    engine::Log::debug(std::string("Error Saving Data:") + error.what());
    throw;
  }
  engine::Log::debug("Data Saved");
}

void SaveLoadData::ResetDamagedData() {
  if (!damagedFile) return;
  const auto kept = engine::TextFile::move_aside(save_file());
  engine::Log::debug("the shop was reset; its damaged save file is kept as " + kept.string());
  damagedFile = false;
  damageReason.clear();
  shopUI->shopData = authoredData;
  SaveData();
  engine::PreferenceStore::current().set_int(ShopKeys::kFirstTime, 1);
  canSave = true;
}

void SaveLoadData::ClearData() {
  engine::Log::debug("Data Cleared");
  engine::PreferenceStore::current().set_int(ShopKeys::kFirstTime, 0);
}

void SaveLoadData::on_app_pause(bool /*paused*/) {
  if (!canSave) return;
  try {
    SaveData();
    saveErrors.succeeded();
  } catch (const std::exception& error) {
    saveErrors.failed(error.what(),
                      std::string("shop catalogue not saved, changes kept in memory: ") + error.what());
  }
}

}  // namespace ShopUpgradeSystem
