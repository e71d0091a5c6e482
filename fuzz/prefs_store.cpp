// fuzz-links: hr_prefs
// The preference store's file reader on arbitrary bytes. It either accepts the text or refuses it with
// BadContent (the one error the store catches when it opens a file), and whatever it accepts is written back
// to a text that reads to the same values, bit for bit.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz/FuzzCheck.h"
#include "platform/prefs/PreferenceFile.h"

using engine::PreferenceFile;

namespace {

bool same(const PreferenceFile::Values& a, const PreferenceFile::Values& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.index() != j->second.index()) return false;
    if (const auto* number = std::get_if<std::int32_t>(&i->second)) {
      if (*number != std::get<std::int32_t>(j->second)) return false;
    } else if (std::bit_cast<std::uint32_t>(std::get<float>(i->second)) !=
               std::bit_cast<std::uint32_t>(std::get<float>(j->second))) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PreferenceFile::Values values;
  try {
    values = PreferenceFile::parse(fuzz::as_text(data, size));
  } catch (const PreferenceFile::BadContent&) {
    return 0;
  }
  const std::string written = PreferenceFile::format(values);
  PreferenceFile::Values reread;
  try {
    reread = PreferenceFile::parse(written);
  } catch (const PreferenceFile::BadContent&) {
    fuzz::check(false, "the store cannot read back what it wrote");
  }
  fuzz::check(same(values, reread), "values changed on the way through the file");
  fuzz::check(PreferenceFile::format(reread) == written, "writing the same values gave another text");
  return 0;
}
