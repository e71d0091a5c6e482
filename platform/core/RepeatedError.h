#pragma once
// One error line for a failure that repeats (every event, every flush, every frame): the first occurrence is
// logged in full, the repeats are counted, and the count is logged once the run of failures ends (a success,
// a different failure, or the end of the program).

#include <string>

namespace engine {

class RepeatedError {
 public:
  // `what` names what keeps failing in the count line, e.g. "analytics events not written".
  explicit RepeatedError(std::string what);
  ~RepeatedError();
  RepeatedError(const RepeatedError&) = delete;
  RepeatedError& operator=(const RepeatedError&) = delete;

  // A failure for `reason`: logs `line` unless the last failure had the same reason, in which case it is
  // only counted.
  void failed(const std::string& reason, const std::string& line);
  // The operation worked: a run of repeats ends with its count.
  void succeeded();

 private:
  void write_count();

  std::string what_;
  std::string reason_;
  bool failing_ = false;
  int repeats_ = 0;
};

}  // namespace engine
