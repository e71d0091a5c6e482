#pragma once
// The text of the shop's save file: the catalogue as one JSON object whose keys follow the order of the
// records' fields.

#include <string>

#include "shop/ShopData.h"

namespace ShopUpgradeSystem {

class ShopDataFile {
 public:
  // The catalogue `text` holds. A key that is absent leaves its field at the default and unknown keys are
  // skipped, so older and newer files still load. Throws an exception derived from std::exception when the
  // text is not JSON or a known key holds the wrong kind of value; the message says where, e.g.
  // "shopItems[1].carLevelsData[0].speed must be a whole number from ...".
  static ShopData parse(const std::string& text);
  // The text for `data`, on one line. parse gives the same catalogue back.
  static std::string format(const ShopData& data);
};

}  // namespace ShopUpgradeSystem
