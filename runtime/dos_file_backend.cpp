#include "runtime/errors.h"
#include "runtime/files.h"

namespace runtime {

namespace {

// Until the machine has a DOS, every file operation finds no device.
class NoDosBackend : public FileBackend {
 public:
  int Open(const std::string&, OpenKind, int&) override { return err::kDeviceUnavailable; }
  int Read(int, std::uint32_t, std::string&) override { return err::kDeviceUnavailable; }
  int Write(int, const std::string&) override { return err::kDeviceUnavailable; }
  int Seek(int, std::uint32_t) override { return err::kDeviceUnavailable; }
  int Size(int, std::uint32_t&) override { return err::kDeviceUnavailable; }
  int Close(int) override { return 0; }
  int Delete(const std::string&) override { return err::kDeviceUnavailable; }
};

}  // namespace

std::unique_ptr<FileBackend> MakeDosFileBackend(pc::Machine&) {
  return std::make_unique<NoDosBackend>();
}

}  // namespace runtime
