/*
 * Changes the calling thread's Linux capabilities through raw system calls, so that file
 * permissions bind even root. The constructor saves the current sets, lowers the effective one if
 * needed and then probes a read-only folder; a reason in why_not_ means the checks do not hold.
 * The destructor restores the saved sets. For programs started by a test, drop_for_exec makes the
 * loss permanent instead.
 */
#include "tests/support/PermissionChecks.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tests/support/Harness.h"

namespace engine::testing {

namespace {

// The capabilities that let a process past a file's permission bits.
constexpr int kPassPermissions[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// The calling thread's capability sets.
bool get_caps(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) noexcept {
  // Pid 0 means the calling thread. Version 3 splits each set over two 32-bit words, hence the
  // array.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool set_caps(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) noexcept {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

bool has(const __user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], __u32 __user_cap_data_struct::*set,
         int cap) noexcept {
  // The index picks the 32-bit word and the mask the bit in it: capability 1 is word 0, mask 2.
  return (data[CAP_TO_INDEX(cap)].*set & CAP_TO_MASK(cap)) != 0;
}

void clear(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], __u32 __user_cap_data_struct::*set,
           int cap) noexcept {
  data[CAP_TO_INDEX(cap)].*set &= ~CAP_TO_MASK(cap);
}

bool passes_permissions(const __user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) noexcept {
  for (int cap : kPassPermissions)
    if (has(data, &__user_cap_data_struct::effective, cap)) return true;
  return false;
}

// Empty when a new file cannot be made in a read-only folder, else what happened instead.
std::string try_read_only_folder() {
  // The caller must already have lowered its capabilities, since the probe tests the thread as it
  // is now.
  const std::filesystem::path folder = make_scratch_dir("permission-probe");
  std::string problem;
  if (::chmod(folder.c_str(), 0555) != 0) {
    problem = std::string("cannot make a folder read-only: ") + std::strerror(errno);
  } else {
    const int fd = ::open((folder / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      problem = "a read-only folder still takes new files";
    }
  }
  ::chmod(folder.c_str(), 0755);
  // Clean-up errors are dropped so they neither throw nor replace the problem found.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return problem;
}

}  // namespace

PermissionChecks::PermissionChecks() {
  if (!get_caps(saved_)) {
    why_not_ = std::string("cannot read this thread's capabilities: ") + std::strerror(errno);
    return;
  }
  if (passes_permissions(saved_)) {
    __user_cap_data_struct fewer[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(fewer, saved_, sizeof fewer);
    // Only the effective set is cleared. The capabilities stay in the permitted set, which is what
    // allows the destructor to raise them again.
    for (int cap : kPassPermissions) clear(fewer, &__user_cap_data_struct::effective, cap);
    if (!set_caps(fewer)) {
      why_not_ = std::string(
                     "running as root, and the capabilities that pass file permissions cannot be "
                     "put down: ") +
                 std::strerror(errno);
      return;
    }
    // Set only after the change succeeded, so the destructor does not restore what was never
    // altered.
    dropped_ = true;
  }
  if (const std::string problem = try_read_only_folder(); !problem.empty())
    why_not_ = "file permissions do not hold here: " + problem;
}

// Capabilities belong to a thread, so the object must be destroyed on the thread that created it.
PermissionChecks::~PermissionChecks() {
  if (dropped_) set_caps(saved_);
}

std::string PermissionChecks::why_programs_pass_them() {
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
  if (!get_caps(data)) return std::string("cannot read this process's capabilities: ") + std::strerror(errno);
  if (!passes_permissions(data)) return "";
  // Root regains every capability left in its bounding set at exec; only CAP_SETPCAP may shrink that set.
  if (!has(data, &__user_cap_data_struct::effective, CAP_SETPCAP))
    return "running as root without CAP_SETPCAP: a program started here passes every file permission";
  return "";
}

bool PermissionChecks::drop_for_exec() noexcept {
  for (int cap : kPassPermissions)
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EINVAL) return false;
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
  if (!get_caps(data)) return false;
  // Unlike the constructor, this clears the permitted set too, so the process cannot raise them
  // again, and the inheritable set, so they are not handed on at exec.
  for (int cap : kPassPermissions)
    for (auto set : {&__user_cap_data_struct::effective, &__user_cap_data_struct::permitted,
                     &__user_cap_data_struct::inheritable})
      clear(data, set, cap);
  return set_caps(data);
}

}  // namespace engine::testing
