#pragma once

// Permissions do not bind the superuser, so a test of what a refused permission does takes on
// an ordinary user's identity where it runs as root (as CI does): the user nobody, as
// `setpriv --reuid=nobody --regid=nogroup --clear-groups` would give a whole program.

#ifndef _WIN32

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace zorq::test {

struct UserIds {
  uid_t Uid;
  gid_t Gid;
};

// The ids of the user nobody and the group nogroup (65534 where the system does not name them).
inline UserIds OrdinaryUserIds() {
  const passwd* nobody = ::getpwnam("nobody");
  const group* nogroup = ::getgrnam("nogroup");
  return {nobody != nullptr ? nobody->pw_uid : 65534,
          nogroup != nullptr ? nogroup->gr_gid : (nobody != nullptr ? nobody->pw_gid : 65534)};
}

// While it lives, the process (every thread of it) checks files as the user nobody with no
// supplementary groups, when it runs as root; an ordinary user stays who they are. Only the
// effective ids change, so the test is root again afterwards and can clean up.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) return;
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) != count) throw std::runtime_error("getgroups failed");
    gid_ = ::getegid();
    const UserIds ids = OrdinaryUserIds();
    if (::setgroups(0, nullptr) != 0 || ::setegid(ids.Gid) != 0 || ::seteuid(ids.Uid) != 0) {
      Restore();
      throw std::runtime_error("could not take on the user nobody's identity");
    }
    dropped_ = true;
  }
  ~AsOrdinaryUser() {
    if (dropped_) Restore();
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  void Restore() {
    // Root again first: only root may set the group ids back.
    (void)!::seteuid(0);
    (void)!::setegid(gid_);
    (void)!::setgroups(groups_.size(), groups_.data());
  }

  std::vector<gid_t> groups_;
  gid_t gid_ = 0;
  bool dropped_ = false;
};

}  // namespace zorq::test

#endif
