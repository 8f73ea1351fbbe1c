/*
 * Keeps a program's numbered files: a number leads to an OpenFile with its handle, mode and
 * buffers, and the reading and writing calls check the mode before they touch the back end.
 * Sequential input flows through FillBuffer, PeekByte and NextByte, on which the item and line
 * readers are built. Sequential output gathers in `pending` until a block is full, the file is
 * closed or its length is asked for. Record files use neither buffer and seek before each
 * transfer. Back-end errors are raised as RuntimeError, except in the destructor, which drops
 * them.
 */
#include "runtime/files.h"

#include <algorithm>

#include "pc/machine.h"
#include "runtime/errors.h"

namespace runtime {

namespace {

// Both the size of one input read and the amount of waiting output that sets off a write.
constexpr std::uint32_t kBlock = 512;
constexpr int kEndOfText = 26;  // Ctrl+Z ends a text file
// Outside 0 to 255, so it can't be mistaken for a byte of the file.
constexpr int kNoByte = -1;

}  // namespace

struct Files::OpenFile {
  int handle = -1;
  FileMode mode = FileMode::kInput;
  // Matters for record files only; sequential calls don't look at it.
  long record_length = 128;
  // Sequential input: a block of the file and the read position in it.
  std::string buffer;
  // An index into `buffer`, not into the file. When it equals the buffer's size, the next block is
  // due.
  std::size_t position = 0;
  // Once set it stays set, so no more reads are tried on this file.
  bool at_end = false;
  // Sequential output waiting to be written.
  std::string pending;
  // Whether the last GetRecord came back short; Eof reports it for record files.
  bool random_past_end = false;
};

Files::Files(pc::Machine& machine) : Files(machine, MakeDosFileBackend(machine)) {}

Files::Files(pc::Machine& machine, std::unique_ptr<FileBackend> backend)
    : machine_(machine), backend_(std::move(backend)) {}

Files::~Files() {
  // Files still open here belong to a program that has ended without closing them (DOS ended
  // it, or the machine is going off). Their last output is written when the machine still
  // runs; failures have nobody left to report to. DOS itself closes the handles of an ended
  // program.
  if (machine_.halt_requested()) return;
  try {
    for (auto& [number, file] : open_) {
      // The results are ignored, so a failed write doesn't keep this file or the next one from
      // being closed.
      if (!file->pending.empty()) backend_->Write(file->handle, file->pending);
      backend_->Close(file->handle);
    }
  } catch (const pc::MachineHalt&) {
    // The machine went off during these last writes; the halt stays requested, and a
    // destructor must not throw it on.
  } catch (const pc::ProgramTerminate&) {
    // A Ctrl+C met by these DOS calls (BREAK ON): the program is ending already.
  }
}

int Files::FreeFile() const {
  // The lowest number not in use: with 1 and 3 open it is 2. With all of 1 to 255 taken it returns
  // 256, which Open refuses.
  int n = 1;
  while (open_.count(n)) ++n;
  return n;
}

bool Files::IsOpen(int number) const {
  return open_.count(number) != 0;
}

void Files::Open(const std::string& name, FileMode mode, int number, int record_length) {
  // The arguments are checked before the back end is called, so a refused call neither creates nor
  // cuts off a file.
  if (number < 1 || number > 255) Raise(err::kBadFileNumber);
  if (open_.count(number)) Raise(err::kFileAlreadyOpen);
  if (record_length < 1 || record_length > 32767) Raise(err::kBadRecordLength);
  if (name.empty()) Raise(err::kBadFileName);
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->record_length = record_length;
  int handle = -1;
  int error = 0;
  switch (mode) {
    case FileMode::kInput:
      error = backend_->Open(name, FileBackend::OpenKind::kRead, handle);
      break;
    case FileMode::kOutput:
      error = backend_->Open(name, FileBackend::OpenKind::kCreate, handle);
      break;
    case FileMode::kAppend:
    case FileMode::kRandom: {
      const auto kind = mode == FileMode::kAppend ? FileBackend::OpenKind::kWrite
                                                  : FileBackend::OpenKind::kReadWrite;
      error = backend_->Open(name, kind, handle);
      // Only a missing file is created; other errors, such as a denied access, are raised. A new
      // file is empty, so appending needs no seek in it.
      if (error == err::kFileNotFound) {
        error = backend_->Open(name, FileBackend::OpenKind::kCreate, handle);
      } else if (!error && mode == FileMode::kAppend) {
        std::uint32_t size = 0;
        // Size leaves the position where it was, at the start, so the seek to the end is a step of
        // its own.
        error = backend_->Size(handle, size);
        if (!error) error = backend_->Seek(handle, size);
        // No OpenFile holds this handle yet, so it would stay open if it weren't closed here. The
        // first error is the one reported.
        if (error) backend_->Close(handle);
      }
      break;
    }
  }
  if (error) Raise(error);
  file->handle = handle;
  // Entered only after full success: a failed Open leaves the number free.
  open_[number] = std::move(file);
}

// The reference stays good while other files are opened or closed, as the map holds pointers; it
// ends when this number is closed.
Files::OpenFile& Files::Get(int number) {
  auto it = open_.find(number);
  if (it == open_.end()) Raise(err::kBadFileNumber);
  return *it->second;
}

Files::OpenFile& Files::GetFor(int number, FileMode mode) {
  OpenFile& file = Get(number);
  // Append files count as output, so WriteText can ask for kOutput and serve both modes.
  const bool output = file.mode == FileMode::kOutput || file.mode == FileMode::kAppend;
  const bool fits = mode == FileMode::kInput    ? file.mode == FileMode::kInput
                    : mode == FileMode::kRandom ? file.mode == FileMode::kRandom
                                                : output;
  if (!fits) Raise(err::kBadFileMode);
  return file;
}

void Files::Flush(OpenFile& file) {
  if (file.pending.empty()) return;
  const std::string data = std::move(file.pending);
  // Emptied before the write, so data that failed to go out isn't written again by a later Flush
  // or Close.
  file.pending.clear();
  if (int error = backend_->Write(file.handle, data)) Raise(error);
}

void Files::Close(int number) {
  auto it = open_.find(number);
  if (it == open_.end()) return;  // closing a number that is not open is no error
  std::unique_ptr<OpenFile> file = std::move(it->second);
  // Taken out of the map before any call that can fail: the number is free again even if an error
  // is raised below, and CloseAll relies on this to come to an end.
  open_.erase(it);
  int error = 0;
  if (!file->pending.empty()) error = backend_->Write(file->handle, file->pending);
  const int close_error = backend_->Close(file->handle);
  // The handle is closed by now in either case. A failed write is reported ahead of a failed
  // close, since it means lost data.
  if (error) Raise(error);
  if (close_error) Raise(close_error);
}

void Files::CloseAll() {
  int first_error = 0;
  while (!open_.empty()) {
    try {
      Close(open_.begin()->first);
    } catch (const RuntimeError& e) {
      // The remaining files are still closed after an error; only the first one is raised at the
      // end. Exceptions of other types leave the loop at once.
      if (!first_error) first_error = e.number();
    }
  }
  if (first_error) Raise(first_error);
}

// --- Sequential input --------------------------------------------------------------------

bool Files::FillBuffer(OpenFile& file) {
  // True means that at least one unread byte is in the buffer. A file of 600 bytes arrives as
  // blocks of 512 and 88, and the empty third read sets `at_end`.
  if (file.at_end) return false;
  if (file.position < file.buffer.size()) return true;
  std::string data;
  if (int error = backend_->Read(file.handle, kBlock, data)) Raise(error);
  file.buffer = std::move(data);
  file.position = 0;
  if (file.buffer.empty()) file.at_end = true;
  return !file.at_end;
}

int Files::PeekByte(OpenFile& file) {
  if (!FillBuffer(file)) return kNoByte;
  // Through unsigned char, so that byte 0xFF reads as 255 and not as kNoByte.
  const int byte = static_cast<unsigned char>(file.buffer[file.position]);
  if (byte == kEndOfText) {
    // Whatever follows Ctrl+Z in the file is not delivered, even if it is already in the buffer.
    file.at_end = true;
    return kNoByte;
  }
  return byte;
}

int Files::NextByte(OpenFile& file) {
  const int byte = PeekByte(file);
  // At the end the position stays put, so repeated calls go on returning kNoByte.
  if (byte != kNoByte) ++file.position;
  return byte;
}

bool Files::Eof(int number) {
  OpenFile& file = Get(number);
  // Files for sequential output are at their end by definition. For input the answer may need a
  // read from the disk, which can raise an error.
  if (file.mode == FileMode::kRandom) return file.random_past_end;
  if (file.mode != FileMode::kInput) return true;
  return PeekByte(file) == kNoByte;
}

std::string Files::ReadItem(int number) {
  OpenFile& file = GetFor(number, FileMode::kInput);
  while (PeekByte(file) == ' ' || PeekByte(file) == '\t') NextByte(file);
  // Blanks alone before the end don't make an item. An empty line does: it gives an empty string.
  if (PeekByte(file) == kNoByte) Raise(err::kInputPastEnd);
  auto end_line = [&](int byte) {
    // CR LF counts as one line end. Left behind, the LF would give an extra empty item on the next
    // call.
    if (byte == '\r' && PeekByte(file) == '\n') NextByte(file);
  };
  std::string item;
  if (PeekByte(file) == '"') {
    NextByte(file);
    int byte;
    // A line end also closes a quoted item, so a missing quote can't swallow the following lines.
    // The byte is only peeked at, because the loop below has to find the delimiter itself.
    while ((byte = PeekByte(file)) != kNoByte && byte != '"' && byte != '\r' && byte != '\n') {
      item += static_cast<char>(NextByte(file));
    }
    if (byte == '"') NextByte(file);
    // Up to and including the delimiter; anything else after the closing quote is dropped.
    while ((byte = NextByte(file)) != kNoByte && byte != ',' && byte != '\r' && byte != '\n') {
    }
    end_line(byte);
    return item;
  }
  int byte;
  while ((byte = NextByte(file)) != kNoByte && byte != ',' && byte != '\r' && byte != '\n') {
    item += static_cast<char>(byte);
  }
  end_line(byte);
  // From "  Na , 23" the first call collects "Na " and returns "Na", the second returns "23".
  // Blanks inside quotes took the other path and are kept.
  const std::size_t e = item.find_last_not_of(" \t");
  return e == std::string::npos ? "" : item.substr(0, e + 1);
}

double Files::ReadNumber(int number) {
  return Val(ReadItem(number));
}

std::string Files::LineInput(int number) {
  OpenFile& file = GetFor(number, FileMode::kInput);
  if (PeekByte(file) == kNoByte) Raise(err::kInputPastEnd);
  std::string line;
  int byte;
  // Commas, quotes and blanks are kept, unlike in ReadItem. A last line without a line end is
  // returned as well, and the next call then raises kInputPastEnd.
  while ((byte = NextByte(file)) != kNoByte && byte != '\r' && byte != '\n') {
    line += static_cast<char>(byte);
  }
  if (byte == '\r' && PeekByte(file) == '\n') NextByte(file);
  return line;
}

// --- Sequential output -------------------------------------------------------------------

void Files::WriteText(int number, const std::string& text) {
  OpenFile& file = GetFor(number, FileMode::kOutput);
  file.pending += text;
  // 500 waiting bytes and 20 new ones go out together as one write of 520. A disk error can
  // therefore show up in a later call than the one that supplied the text.
  if (file.pending.size() >= kBlock) Flush(file);
}

void Files::WriteItem(int number, const std::string& text) {
  WriteText(number, text + "\r\n");
}

// --- Record files ------------------------------------------------------------------------

std::string Files::GetRecord(int number, long record) {
  OpenFile& file = GetFor(number, FileMode::kRandom);
  if (record < 1 || record > 16777216L) Raise(err::kBadRecordNumber);
  // Records count from 1: with a length of 128, record 3 starts at byte 256. The product is taken
  // in 64 bits, because a high record number with a long record goes beyond the 32 bits a seek can
  // take.
  const std::uint64_t at = static_cast<std::uint64_t>(record - 1) * file.record_length;
  if (at > 0xFFFFFFFFull) Raise(err::kBadRecordNumber);
  if (int error = backend_->Seek(file.handle, static_cast<std::uint32_t>(at))) Raise(error);
  std::string data;
  if (int error =
          backend_->Read(file.handle, static_cast<std::uint32_t>(file.record_length), data)) {
    Raise(error);
  }
  // In a file of 200 bytes with records of 128, record 2 yields 72 bytes, is filled up with 56
  // zeros and makes Eof true.
  file.random_past_end = data.size() < static_cast<std::size_t>(file.record_length);
  data.resize(file.record_length, '\0');
  return data;
}

void Files::PutRecord(int number, long record, const std::string& data) {
  OpenFile& file = GetFor(number, FileMode::kRandom);
  if (record < 1 || record > 16777216L) Raise(err::kBadRecordNumber);
  const std::uint64_t at = static_cast<std::uint64_t>(record - 1) * file.record_length;
  if (at > 0xFFFFFFFFull) Raise(err::kBadRecordNumber);
  std::string bytes = data.substr(0, file.record_length);
  // Longer data is cut and shorter data filled with blanks, so a full record is written and its
  // neighbours keep their places.
  bytes.resize(file.record_length, ' ');
  if (int error = backend_->Seek(file.handle, static_cast<std::uint32_t>(at))) Raise(error);
  if (int error = backend_->Write(file.handle, bytes)) Raise(error);
}

long Files::Lof(int number) {
  OpenFile& file = Get(number);
  // Waiting output is written first, or the length would leave it out.
  Flush(file);
  std::uint32_t size = 0;
  if (int error = backend_->Size(file.handle, size)) Raise(error);
  return static_cast<long>(size);
}

void Files::Kill(const std::string& name) {
  if (int error = backend_->Delete(name)) Raise(error);
}

void Files::Name(const std::string& from, const std::string& to) {
  // The names are passed on unchanged; renaming to another drive comes back from DOS as
  // kRenameAcrossDisks.
  if (int error = backend_->Rename(from, to)) Raise(error);
}

}  // namespace runtime
