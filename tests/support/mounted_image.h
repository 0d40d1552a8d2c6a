// A small file system of a chosen kind in an image file, loop-mounted for
// one test (root only): XFS to cut its power, exFAT through FUSE for a file
// system that makes no nameless files and ignores the case of names.
#pragma once

#include <string>

namespace quarnel::testing {

class MountedImage {
 public:
  enum class Kind { Xfs, ExFat };
  // Makes the image at `image` and mounts it at `folder` (made here); on
  // failure mounted() is false and why() tells the reason, for a skip.
  MountedImage(Kind kind, const std::string& image, const std::string& folder);
  ~MountedImage();
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;

  [[nodiscard]] bool mounted() const { return mounted_; }
  [[nodiscard]] const std::string& why() const { return why_; }
  // Unmounts and mounts again: what the disk holds, and nothing more.
  bool Remount();

 private:
  bool Mount();
  void Unmount();

  Kind kind_;
  std::string image_;
  std::string folder_;
  std::string loopDevice_;  // exFAT's driver wants a block device
  bool mounted_ = false;
  std::string why_;
};

// Runs a shell command line; its exit status, with its error output in
// `errors` when given.
int Shell(const std::string& command, std::string* errors = nullptr);

}  // namespace quarnel::testing
