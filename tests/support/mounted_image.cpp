/*
 * Builds a file system image with shell commands, mounts it, and cleans up in the destructor. The
 * constructor works in steps and returns at the first failure, leaving mounted_ false and the
 * reason in why_; the destructor then unmounts and detaches only what mounted_ and loopDevice_
 * record. The paths are put between single quotes in the commands, so they must not contain one.
 */
#include "mounted_image.h"

#include <unistd.h>

#include <filesystem>

#include "process.h"

namespace quarnel::testing {

int Shell(const std::string& command, std::string* errors) {
  Launch launch;
  launch.args = {"/bin/sh", "-c", command};
  const Outcome outcome = RunProcess(launch);
  if (errors != nullptr) *errors = outcome.out + outcome.err;
  return outcome.exitCode;
}

MountedImage::MountedImage(Kind kind, const std::string& image, const std::string& folder)
    : kind_(kind), image_(image), folder_(folder) {
  if (::geteuid() != 0) {
    why_ = "mounting needs root";
    return;
  }
  std::filesystem::create_directories(folder_);
  // XFS wants 300 MB at the least; the image is sparse.
  const std::string make =
      kind_ == Kind::Xfs
          ? "truncate -s 320M '" + image_ + "' && mkfs.xfs -q '" + image_ + "'"
          : "truncate -s 256M '" + image_ + "' && mkfs.exfat '" + image_ + "' >/dev/null";
  if (Shell(make, &why_) != 0) return;
  if (kind_ == Kind::ExFat) {
    std::string device;
    if (Shell("losetup -f --show '" + image_ + "'", &device) != 0) {
      why_ = device;
      return;
    }
    while (!device.empty() && device.back() == '\n') device.pop_back();
    // Set only after losetup succeeded, so the destructor has nothing to detach after an earlier
    // failure.
    loopDevice_ = device;
  }
  mounted_ = Mount();
}

bool MountedImage::Mount() {
  const std::string command =
      kind_ == Kind::Xfs ? "mount -o loop '" + image_ + "' '" + folder_ + "'"
                         : "mount.exfat-fuse '" + loopDevice_ + "' '" + folder_ + "'";
  return Shell(command, &why_) == 0;
}

void MountedImage::Unmount() {
  if (mounted_) Shell("umount '" + folder_ + "'");
  mounted_ = false;
}

bool MountedImage::Remount() {
  Unmount();
  mounted_ = Mount();
  return mounted_;
}

MountedImage::~MountedImage() {
  Unmount();
  // A mounted device is busy, so it is detached after the unmount, and its backing file goes last.
  if (!loopDevice_.empty()) Shell("losetup -d '" + loopDevice_ + "'");
  std::error_code ignored;
  std::filesystem::remove(image_, ignored);
}

}  // namespace quarnel::testing
