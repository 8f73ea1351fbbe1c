// Files through the virtual DOS, by file number as the programs open them.
//
// Sequential text files are read item by item: leading blanks are skipped, a comma or the line
// end (CR LF, or LF) ends an item, an item in double quotes keeps its blanks and commas and
// loses the quotes; trailing blanks of an unquoted item are dropped. A Ctrl+Z (26) ends the
// file. They are written one item per line: texts unchanged, numbers in the printed form, each
// line ended by CR LF. Record files have records of a fixed length, numbered from 1.
//
// Names are DOS names ("A:\\FUNDQUIZ.TXT", "ewigbest.lst"), resolved by the machine's DOS, so
// drives, case-insensitive names and drive errors behave as on the machine. Every failure
// raises the run-time error of its kind: 53 file not found, 76 path not found, 75 access
// denied, 70 write-protected, 71 drive not ready, 61 disk full, 62 input past end, 52 a file
// number that is not open, 54 a read from a file opened for writing, 55 a number already open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "runtime/numbers.h"

namespace pc {
class Machine;
}

namespace runtime {

enum class FileMode { kInput, kOutput, kAppend, kRandom };

// What the file routines need of DOS; one implementation talks to the machine's DOS. Every
// call returns 0 or the run-time error number of its failure.
class FileBackend {
 public:
  virtual ~FileBackend() = default;
  enum class OpenKind { kRead, kWrite, kReadWrite, kCreate };
  virtual int Open(const std::string& name, OpenKind kind, int& handle) = 0;
  virtual int Read(int handle, std::uint32_t count, std::string& data) = 0;
  virtual int Write(int handle, const std::string& data) = 0;  // a short write is 61
  virtual int Seek(int handle, std::uint32_t position) = 0;
  virtual int Size(int handle, std::uint32_t& size) = 0;
  virtual int Close(int handle) = 0;
  // The DOS date and time (packed as DOS packs them) that the file takes when it is closed.
  virtual int SetTime(int handle, std::uint16_t dos_time, std::uint16_t dos_date) = 0;
  virtual int Delete(const std::string& name) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
};

// The backend on the machine's DOS.
std::unique_ptr<FileBackend> MakeDosFileBackend(pc::Machine& machine);

class Files {
 public:
  explicit Files(pc::Machine& machine);
  Files(pc::Machine& machine, std::unique_ptr<FileBackend> backend);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The lowest file number not open (FREEFILE).
  int FreeFile() const;
  // OPEN name FOR mode AS #number [LEN = record_length]. Input of a missing file is error 53;
  // output creates or empties the file; append adds at its end (creating it); random opens
  // for reading and writing, creating the file when it is missing.
  void Open(const std::string& name, FileMode mode, int number, int record_length = 128);
  void Close(int number);
  void CloseAll();
  bool IsOpen(int number) const;
  // DOS's file services as the run time calls them, for a program that handles a file's bytes
  // itself (a picture's planes) or deletes one without an error.
  FileBackend& dos() { return *backend_; }

  // --- Sequential input --------------------------------------------------------------------
  bool Eof(int number);
  std::string ReadItem(int number);   // INPUT #n, text$
  double ReadNumber(int number);      // INPUT #n, number (the item read as VAL reads it)
  std::string LineInput(int number);  // LINE INPUT #n: the line without its CR LF

  // --- Sequential output -------------------------------------------------------------------
  // One item and a line end: WriteItem(n, "Name") writes "Name" CR LF, WriteItem(n, 5) " 5 " CR LF.
  void WriteItem(int number, const std::string& text);
  void WriteItem(int number, const char* text) { WriteItem(number, std::string(text)); }
  template <typename N>
  requires(std::is_arithmetic_v<N> && !std::is_same_v<N, char> &&
           !std::is_same_v<N, bool>) void WriteItem(int number, N value) {
    if constexpr (std::is_floating_point_v<N>) {
      WriteItem(number, NumberForm(value));
    } else if constexpr (sizeof(N) < sizeof(long long)) {
      WriteItem(number, NumberForm(static_cast<int>(value)));
    } else {
      WriteItem(number, NumberForm(static_cast<double>(value)));
    }
  }
  // Text without a line end (PRINT #n, text;).
  void WriteText(int number, const std::string& text);

  // --- Record files ----------------------------------------------------------------------
  // GET #n, record: the record's bytes, padded with zero bytes past the file's end.
  std::string GetRecord(int number, long record);
  // PUT #n, record: `data` padded with blanks or cut to the record length.
  void PutRecord(int number, long record, const std::string& data);
  long Lof(int number);  // the file's length in bytes

  // KILL: deletes a file (53 when there is none).
  void Kill(const std::string& name);
  // NAME from AS to: renames a file (53 when there is none, 75 when `to` exists).
  void Name(const std::string& from, const std::string& to);

 private:
  struct OpenFile;
  OpenFile& Get(int number);
  OpenFile& GetFor(int number, FileMode mode);
  void Flush(OpenFile& file);
  bool FillBuffer(OpenFile& file);
  int PeekByte(OpenFile& file);
  int NextByte(OpenFile& file);

  pc::Machine& machine_;
  std::unique_ptr<FileBackend> backend_;
  std::map<int, std::unique_ptr<OpenFile>> open_;
};

}  // namespace runtime
