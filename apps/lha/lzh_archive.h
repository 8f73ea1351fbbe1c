// LZH archives as LHA writes them: member headers of levels 0, 1 and 2, the stored method
// -lh0- and the sliding-dictionary Huffman methods -lh4- to -lh7-, and the CRC-16 that checks
// each member and the CRC-16 a header may carry of itself. Everything here works on bytes in
// memory and never reads or writes outside them: a damaged or hostile archive ends in an error
// text, not in a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace apps::lha {

// The CRC-16 of LHA (polynomial 0xA001, reflected, start 0).
std::uint16_t Crc16(std::span<const std::uint8_t> data, std::uint16_t crc = 0);

struct Member {
  std::string method;  // "-lh5-"
  std::string name;    // as stored, with any directory part
  std::uint32_t packed_size = 0;
  std::uint32_t original_size = 0;
  // The member's date and time as DOS packs them; a level 2 header's Unix time read as UTC.
  std::uint16_t dos_time = 0, dos_date = 0;
  std::uint16_t crc = 0;
  int level = 0;
  std::size_t data_offset = 0;  // where the packed data starts in the archive
  bool is_directory = false;    // -lhd-
  // Why the header cannot be trusted, or "": such a member is never unpacked.
  std::string damage;
  bool header_checked = false;  // the header carries a CRC-16 of its own, and it holds
};

struct Listing {
  std::vector<Member> members;
  std::string error;  // empty when the whole archive was read
};

// The members of an archive, in order. Stops at the end mark (a 0 byte), at the end of the
// data or at the first damaged header (then `error` says why; the members before it stay).
// A header of level 1 or 2 whose own CRC-16 fails is listed with its `damage`. Its sizes may be
// as damaged as its name, so the listing goes on where they point only when what stands there
// proves itself: a header with a CRC-16 of its own that holds, or the end of the archive.
Listing ReadListing(std::span<const std::uint8_t> archive);

// The largest member this extractor unpacks (the disks are floppies).
inline constexpr std::uint32_t kMaxOriginalSize = 32u << 20;

// Unpack hands a member on in pieces of this size (the last one shorter).
inline constexpr std::size_t kPieceSize = 32768;
// Takes the next piece of a member; false stops the unpacking.
using PieceSink = std::function<bool(std::span<const std::uint8_t>)>;
// What Unpack returns when the sink stopped it.
inline constexpr const char* kStopped = "stopped";

// Unpacks one member piece by piece, holding no more than a piece and the method's dictionary;
// returns "" or why it failed (a damaged header, unknown method, damaged data, or a CRC
// mismatch, which shows only after the last piece), kStopped when the sink stopped it.
std::string Unpack(std::span<const std::uint8_t> archive, const Member& member,
                   const PieceSink& sink);
// The same into `out`, which holds exactly original_size bytes on success, nothing otherwise.
std::string Unpack(std::span<const std::uint8_t> archive, const Member& member,
                   std::vector<std::uint8_t>& out);

// The name a member gets when extracted without paths: the last part of its stored name, in
// upper case, when that is a DOS 8.3 name that is no device; "" when it is not acceptable.
std::string ExtractName(const std::string& stored_name);

}  // namespace apps::lha
