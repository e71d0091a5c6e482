// fuzz-links: game_shop
// The shop's save-file reader on arbitrary bytes. A text it cannot use ends in an exception the save
// component reports (never a crash or a wild value), and a catalogue it accepts is saved to a text that loads
// back to the same catalogue.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "shop/ShopDataFile.h"

using ShopUpgradeSystem::ShopData;
using ShopUpgradeSystem::ShopDataFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ShopData catalogue;
  try {
    catalogue = ShopDataFile::parse(std::string(fuzz::as_text(data, size)));
  } catch (const std::exception&) {
    return 0;
  }
  const std::string saved = ShopDataFile::format(catalogue);
  ShopData reloaded;
  try {
    reloaded = ShopDataFile::parse(saved);
  } catch (const std::exception&) {
    fuzz::check(false, "the shop cannot load what it saved");
  }
  fuzz::check(ShopDataFile::format(reloaded) == saved, "the catalogue changed on the way through the file");
  return 0;
}
