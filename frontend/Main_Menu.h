#pragma once
// Controller of the menu scene: level progress and truck ownership in the preference store, the points
// balance, browsing, buying and picking showroom trucks, the level buttons, the loading panel before a level
// and the automatic continue into the next level. Menu buttons call the public methods.

#include <cstdint>
#include <string>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "shop/ShopData.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Main_Menu : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  static engine::Handle<Main_Menu> instance;

  // Showroom trucks in browsing order; each name is the stem of its ownership key, and element 0 is always
  // owned.
  engine::Array<Object> Vehicles;
  std::int32_t Next_Level_Int = 0;
  // Index into Vehicles of the truck on show.
  std::int32_t Selected_Car_No_Int = 0;
  Object Mode_Selection_Panel;
  Object Not_Enough_Cashh_Panel;
  Object Loading_Panel;
  Object Main_menu_panel;
  Object Main_metr_panl;
  Object truck;
  Object Loading_ADV_New;
  engine::Handle<engine::Text> Total_Points_Text;
  engine::Handle<engine::Text> Cars_Points_Text;
  engine::Handle<engine::Text> OWNED_Text;
  engine::Handle<engine::Button> buy_btn;
  engine::Handle<engine::Button> select_btn;
  // Index = level index: 0 to 9 are mode 1, 10 to 19 mode 2. Each carries a shine highlight.
  engine::Array<engine::Handle<engine::Button>> levelbuttons;
  bool Is_Level_Lock = false;
  // The shop's catalogue, kept with the menu's scene data; the menu itself does not use it.
  ShopUpgradeSystem::ShopData shopData_main_menu;

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;

  const engine::MethodTable& methods() const override;

  void LevelSelect(int x);
  void Next_Scene();
  void Main_Menu_Buttons(const std::string& btn);
  void SelectFun();
  void BuyFun();
  void Vehicle_Selection(int value);
  void Levels_Lock();
  void Before_Start();
  void Links(const std::string& link);

 private:
  engine::Sequence nxt_strt();
  engine::Sequence PanelAds();

  // A number a label shows, as this menu last wrote it: written again only when the number differs or
  // someone else has written the label since (its text version moved on).
  struct ShownNumber {
    std::uint64_t text_version = 0;  // none yet
    std::int64_t value = 0;
  };
  static void show_number(engine::Text& label, std::int64_t value, ShownNumber& shown);
  // What the store said about the balance and the truck on show, read again only when the store has changed
  // since (its version moved on) or the truck on show is another one.
  struct StoreView {
    std::uint64_t store_version = 0;  // none yet
    std::string vehicle_name;
    std::int32_t points = 0;
    bool owned = false;
  };

  // The truck's ownership key: its scene object's name followed by "IsUnlock".
  static std::string unlock_key(const engine::GameObject& vehicle);
  static void log_event(const std::string& name);

  ShownNumber shown_points_;
  ShownNumber shown_price_;
  StoreView store_view_;
};
