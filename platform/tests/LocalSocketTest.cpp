/*
 * Checks how UserSocketFolder picks or refuses a folder for local sockets, and whether
 * PeerIsSameUser tells the process's own connections from another user's. The folder test steers
 * the choice through TMPDIR and XDG_RUNTIME_DIR, and changes the mode or kind of the folders
 * between calls, so its steps depend on their order. The peer test connects real Unix sockets
 * through Listen and Connect; its last part forks a child that runs under another user id, which
 * only root can do.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/net/LocalSocket.h"
#include "platform/paths/TempRoot.h"

namespace {

// Sets an environment variable for one scope.
class SocketEnvFor {
 public:
  SocketEnvFor(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before setenv runs, because that call may overwrite or free the text getenv pointed
    // to.
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~SocketEnvFor() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Uses lstat, so a link would give its own mode and not its target's. The mask drops the file
// type: a folder's 040700 becomes 0700. A path that cannot be looked up gives 0.
unsigned FolderModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(LocalSocket, TheFolderIsTheUsersOwnAndNobodyElses) {
  brenlo::paths::TempRoot root;
  const std::string runtime = root.Path("run");
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  // The umask cuts mkdir's mode but not chmod's, so the mode is exactly 0700 from here.
  ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
  SocketEnvFor tmp("TMPDIR", root.Root());
  {
    SocketEnvFor xdg("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(brenlo::net::UserSocketFolder(), runtime);
  }
  // A runtime folder others may enter, or none: a 0700 folder of the user's below the temporary folder.
  const std::string own = root.Path("brenlo-" + std::to_string(::geteuid()));
  ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
  {
    SocketEnvFor xdg("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(brenlo::net::UserSocketFolder(), own);
    EXPECT_EQ(FolderModeOf(own), 0700u);
  }
  EXPECT_EQ(brenlo::net::UserSocketFolder(), own);   // there already
  // Made first by someone else, or opened to others, or not a folder: refused, not taken.
  ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
  std::string why;
  EXPECT_EQ(brenlo::net::UserSocketFolder(&why), "");
  EXPECT_NE(why.find("open to other users"), std::string::npos) << why;
  ASSERT_EQ(::rmdir(own.c_str()), 0);
  // The link leads to a real folder, so "not a folder" can only come from looking at the link
  // itself.
  ASSERT_EQ(::symlink(runtime.c_str(), own.c_str()), 0);
  EXPECT_EQ(brenlo::net::UserSocketFolder(&why), "");
  EXPECT_NE(why.find("not a folder"), std::string::npos) << why;
}

// Returns a listening descriptor the caller must close, or -1. The bind creates the socket file at
// the path and fails if something is there already.
int Listen(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(LocalSocket, APeerOfAnotherUserIsToldApart) {
  brenlo::paths::TempRoot root;
  const std::string path = root.Path("s");
  const int listener = Listen(path);
  ASSERT_GE(listener, 0);
  // The connection waits in the listener's queue, so connect returns before accept is called and
  // one thread can play both ends.
  const int client = Connect(path);
  ASSERT_GE(client, 0);
  const int served = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(served, 0);
  EXPECT_TRUE(brenlo::net::PeerIsSameUser(client));
  EXPECT_TRUE(brenlo::net::PeerIsSameUser(served));
  EXPECT_FALSE(brenlo::net::PeerIsSameUser(-1));
  ::close(served);
  ::close(client);
  ::close(listener);
  ::unlink(path.c_str());
  if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  // Another user listens first on the name: the one who connects sees it is not a copy of its own.
  ASSERT_EQ(::chmod(root.Root().c_str(), 0777), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = Listen(path);
    char c = fd >= 0 ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
    // The child stays until one connection has come, so the listening process is still alive when
    // the parent connects.
    if (fd >= 0) ::close(::accept(fd, nullptr, nullptr));
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child reports, so Connect cannot run before the socket listens.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  const int toOther = Connect(path);
  ASSERT_GE(toOther, 0);
  EXPECT_FALSE(brenlo::net::PeerIsSameUser(toOther));
  ::close(toOther);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
