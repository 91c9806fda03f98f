// Files exchanged with outside payment software in a shared folder. A file handed over is written
// under a working name and renamed, so the other side never opens half a request; a file the other
// side writes is taken only once its size has stayed the same over two looks, since Linux lets a
// reader open a file its writer is still filling.
#pragma once
#include <cstdint>
#include <string>

#include "platform/file/File.h"

namespace eftfiles {

// Watches one file of the other side between looks.
class ArrivingFile {
 public:
  explicit ArrivingFile(std::string path) : path_(std::move(path)) {}
  // True when the file is there, not empty, and as it was at the previous look.
  bool Settled();
  void Forget() { seen_ = false; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  brenlo::file::FileStamp last_;
  bool seen_ = false;
};

// Reads a whole text file of at most 64 KiB into text; false when it cannot be read.
bool ReadText(const std::string& path, std::string& text);

// Writes a file for the other side as a whole (under a temporary name, renamed), readable by this user
// only. A message, not a record: it is not forced to the disk (a till that stops before the other side
// took it has lost the request, which the payment flow takes as no response). 0, or the errno.
int Deliver(const std::string& path, const std::string& text);

// Writes the working file of a hand-over in place (no temporary name of its own: it is renamed to its
// final name once written), readable by this user only, not forced to the disk. 0, or the errno.
int WriteWorking(const std::string& working, const std::string& text);

// Writes text under `working` and renames it to `final` (replacing a file of that name): the other side
// sees the file whole or not at all. The working file is removed when the rename fails. 0, or the errno
// of the step that failed.
int HandOver(const std::string& working, const std::string& final, const std::string& text);

// Makes the exchange folder when it is missing, open to this user only (it holds card data).
bool MakeOwnFolder(const std::string& folder);

}  // namespace eftfiles
