#pragma once
// Root passes every check of a file's permissions: a read-only folder refuses it nothing. The tests run as
// root on CI, so a test that needs a folder's permissions to hold gives up the capabilities that pass them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) and stays the same user, owner of its scratch files:
// for the calling thread while a PermissionChecks lives, or for a program it starts (drop_for_exec in the
// child before exec). A plain user has nothing to give up, and both work as they are.

#include <linux/capability.h>

#include <string>

namespace engine::testing {

class PermissionChecks {
 public:
  // Makes file permissions hold for the calling thread, then tries a read-only folder to be sure.
  PermissionChecks();
  // Gives the thread back what it had.
  ~PermissionChecks();
  PermissionChecks(const PermissionChecks&) = delete;
  PermissionChecks& operator=(const PermissionChecks&) = delete;

  // Whether a read-only folder refuses this thread's writes now; if not, why, as a test's reason to skip.
  bool hold() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }

  // Empty when a program started with drop_for_exec meets file permissions; else why it would not.
  static std::string why_programs_pass_them();
  // In a forked child, before exec: the program it becomes cannot take the capabilities back. Only system
  // calls, so it is safe between fork and exec. False when the kernel refused.
  static bool drop_for_exec() noexcept;

 private:
  __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3] = {};
  bool dropped_ = false;
  std::string why_not_;
};

}  // namespace engine::testing
