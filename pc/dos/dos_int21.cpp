// The register interface of DOS (INT 21h): each service takes its registers and its buffers
// in virtual memory and calls the typed service of the same name.
#include <algorithm>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

std::string Dos::ReadAsciiz(std::uint16_t segment, std::uint16_t offset) {
  std::string out;
  for (int i = 0; i < 128; ++i) {
    const std::uint8_t c = machine_.memory().Read8(segment, static_cast<std::uint16_t>(offset + i));
    if (c == 0) break;
    out += static_cast<char>(c);
  }
  return out;
}

void Dos::SetResult(Regs& r, std::uint16_t error) {
  r.set_carry(error != 0);
  if (error) r.ax = error;
}

void Dos::Int21(Regs& r) {
  Memory& m = machine_.memory();
  // Console input and output look for Ctrl+C; with BREAK ON every service does.
  const std::uint8_t service = r.ah();
  if ((service >= 0x01 && service <= 0x0C && service != 0x06 && service != 0x07) ||
      (break_flag_ && service != 0x33))
    CheckBreak();
  switch (r.ah()) {
    case 0x00:
      Terminate(0);
    case 0x01:
    case 0x07:
    case 0x08: {
      Regs k;
      k.set_ah(0x00);
      machine_.Int(0x16, k);
      if (r.ah() == 0x01) ConsoleWrite(std::string(1, static_cast<char>(k.al())));
      r.set_al(k.al());
      return;
    }
    case 0x02:
      ConsoleWrite(std::string(1, static_cast<char>(r.dl())));
      r.set_al(r.dl());
      return;
    case 0x05: {
      const std::uint8_t c = r.dl();
      std::uint16_t count;
      DeviceWrite(kDevicePrn, std::span<const std::uint8_t>(&c, 1), count);
      return;
    }
    case 0x06:
      if (r.dl() != 0xFF) {
        ConsoleWrite(std::string(1, static_cast<char>(r.dl())));
        r.set_al(r.dl());
      } else {
        Regs k;
        k.set_ah(0x01);
        machine_.Int(0x16, k);
        r.set_zero(k.zero());
        if (!k.zero()) {
          k.set_ah(0x00);
          machine_.Int(0x16, k);
          r.set_al(k.al());
        } else {
          r.set_al(0);
        }
      }
      return;
    case 0x09: {
      std::string text;
      for (std::uint16_t i = 0; i < 0xFFFF; ++i) {
        const char c = static_cast<char>(m.Read8(r.ds, static_cast<std::uint16_t>(r.dx + i)));
        if (c == '$') break;
        text += c;
      }
      ConsoleWrite(text);
      return;
    }
    case 0x0A: {
      const std::uint8_t max = m.Read8(r.ds, r.dx);
      if (max == 0) return;
      std::string line;
      ReadLineFromConsole(max, line);
      m.Write8(r.ds, static_cast<std::uint16_t>(r.dx + 1), static_cast<std::uint8_t>(line.size()));
      for (std::size_t i = 0; i < line.size(); ++i)
        m.Write8(r.ds, static_cast<std::uint16_t>(r.dx + 2 + i),
                 static_cast<std::uint8_t>(line[i]));
      m.Write8(r.ds, static_cast<std::uint16_t>(r.dx + 2 + line.size()), 0x0D);
      return;
    }
    case 0x0B: {
      Regs k;
      k.set_ah(0x01);
      machine_.Int(0x16, k);
      r.set_al(k.zero() ? 0x00 : 0xFF);
      return;
    }
    case 0x0C: {
      while (machine_.keyboard().Pop()) {
      }
      const std::uint8_t sub = r.al();
      if (sub == 0x01 || sub == 0x06 || sub == 0x07 || sub == 0x08 || sub == 0x0A) {
        r.set_ah(sub);
        Int21(r);
      }
      return;
    }
    case 0x0D:
      Charge();
      return;
    case 0x0E:
      r.set_al(SelectDrive(r.dl()));
      return;
    case 0x11: {
      // FCB search: the extended FCB with attribute 8 finds the volume label.
      Charge();
      const bool extended = m.Read8(r.ds, r.dx) == 0xFF;
      const std::uint16_t fcb = extended ? static_cast<std::uint16_t>(r.dx + 7) : r.dx;
      const std::uint8_t attr = extended ? m.Read8(r.ds, static_cast<std::uint16_t>(r.dx + 6)) : 0;
      const std::uint8_t number = m.Read8(r.ds, fcb);
      std::string label;
      if (!(attr & kVolumeLabel) || FindVolumeLabel(number, label)) {
        r.set_al(0xFF);
        return;
      }
      const std::uint8_t drive_number =
          static_cast<std::uint8_t>(number == 0 ? current_drive_ + 1 : number);
      std::uint16_t at = dta_offset_;
      if (extended) {
        m.Write8(dta_segment_, at, 0xFF);
        for (int i = 1; i < 6; ++i) m.Write8(dta_segment_, static_cast<std::uint16_t>(at + i), 0);
        m.Write8(dta_segment_, static_cast<std::uint16_t>(at + 6), kVolumeLabel);
        at = static_cast<std::uint16_t>(at + 7);
      }
      m.Write8(dta_segment_, at, drive_number);
      for (int i = 0; i < 11; ++i)
        m.Write8(dta_segment_, static_cast<std::uint16_t>(at + 1 + i),
                 static_cast<std::uint8_t>(label[i]));
      for (int i = 12; i < 33; ++i) m.Write8(dta_segment_, static_cast<std::uint16_t>(at + i), 0);
      m.Write8(dta_segment_, static_cast<std::uint16_t>(at + 12), kVolumeLabel);
      r.set_al(0x00);
      return;
    }
    case 0x12:
      Charge();
      r.set_al(0xFF);  // a drive has one label
      return;
    case 0x19:
      Charge();
      r.set_al(current_drive_);
      return;
    case 0x1A:
      Charge();
      dta_segment_ = r.ds;
      dta_offset_ = r.dx;
      return;
    case 0x25:
      Charge();
      machine_.SetVector(r.al(), (std::uint32_t(r.ds) << 16) | r.dx);
      return;
    case 0x2A: {
      Charge();
      int month, day, year;
      machine_.clock().Date(month, day, year);
      r.cx = static_cast<std::uint16_t>(year);
      r.set_dh(static_cast<std::uint8_t>(month));
      r.set_dl(static_cast<std::uint8_t>(day));
      const std::int64_t days = NowEpoch() / 86400;
      r.set_al(static_cast<std::uint8_t>((days + 4) % 7));  // 1 January 1970 was a Thursday
      return;
    }
    case 0x2C: {
      Charge();
      const double seconds =
          machine_.clock().ticks_since_midnight() / VirtualClock::kTicksPerSecond;
      const auto whole = static_cast<std::uint32_t>(seconds);
      r.set_ch(static_cast<std::uint8_t>(whole / 3600));
      r.set_cl(static_cast<std::uint8_t>(whole / 60 % 60));
      r.set_dh(static_cast<std::uint8_t>(whole % 60));
      r.set_dl(static_cast<std::uint8_t>((seconds - whole) * 100));
      return;
    }
    case 0x2F:
      Charge();
      r.es = dta_segment_;
      r.bx = dta_offset_;
      return;
    case 0x30:
      Charge();
      r.set_al(version_major_);
      r.set_ah(version_minor_);
      r.bx = 0;
      r.cx = 0;
      return;
    case 0x33:
      Charge();
      if (r.al() == 0x00) {
        r.set_dl(break_flag_ ? 1 : 0);
      } else if (r.al() == 0x01) {
        break_flag_ = r.dl() != 0;
      } else if (r.al() == 0x05) {
        r.set_dl(3);  // booted from C:
      } else {
        r.set_al(0xFF);
      }
      return;
    case 0x35: {
      Charge();
      const std::uint32_t v = machine_.Vector(r.al());
      r.es = static_cast<std::uint16_t>(v >> 16);
      r.bx = static_cast<std::uint16_t>(v & 0xFFFF);
      return;
    }
    case 0x36: {
      DiskSpace space;
      if (GetFreeSpace(r.dl(), space)) {
        r.ax = 0xFFFF;
        return;
      }
      r.ax = space.sectors_per_cluster;
      r.bx = space.free_clusters;
      r.cx = space.bytes_per_sector;
      r.dx = space.total_clusters;
      return;
    }
    case 0x39:
      SetResult(r, MakeDirectory(ReadAsciiz(r.ds, r.dx)));
      return;
    case 0x3A:
      SetResult(r, RemoveDirectory(ReadAsciiz(r.ds, r.dx)));
      return;
    case 0x3B:
      SetResult(r, ChangeDirectory(ReadAsciiz(r.ds, r.dx)));
      return;
    case 0x3C:
    case 0x5B: {
      std::uint16_t handle;
      const auto err = r.ah() == 0x3C ? Create(ReadAsciiz(r.ds, r.dx), r.cl(), handle)
                                      : CreateNew(ReadAsciiz(r.ds, r.dx), r.cl(), handle);
      SetResult(r, err);
      if (!err) r.ax = handle;
      return;
    }
    case 0x3D: {
      std::uint16_t handle;
      const auto err = Open(ReadAsciiz(r.ds, r.dx), r.al(), handle);
      SetResult(r, err);
      if (!err) r.ax = handle;
      return;
    }
    case 0x3E:
      SetResult(r, Close(r.bx));
      return;
    case 0x3F: {
      std::vector<std::uint8_t> buffer(r.cx);
      std::uint16_t count;
      const auto err = Read(r.bx, buffer, count);
      SetResult(r, err);
      if (!err) {
        m.WriteBlock(r.ds, r.dx, std::span<const std::uint8_t>(buffer.data(), count));
        r.ax = count;
      }
      return;
    }
    case 0x40: {
      std::vector<std::uint8_t> data(r.cx);
      m.ReadBlock(r.ds, r.dx, data);
      std::uint16_t count;
      const auto err = Write(r.bx, data, count);
      SetResult(r, err);
      if (!err) r.ax = count;
      return;
    }
    case 0x41:
      SetResult(r, Delete(ReadAsciiz(r.ds, r.dx)));
      return;
    case 0x42: {
      std::uint32_t position;
      const auto offset = static_cast<std::int32_t>((std::uint32_t(r.cx) << 16) | r.dx);
      const auto err = Seek(r.bx, offset, r.al(), position);
      SetResult(r, err);
      if (!err) {
        r.ax = static_cast<std::uint16_t>(position & 0xFFFF);
        r.dx = static_cast<std::uint16_t>(position >> 16);
      }
      return;
    }
    case 0x43: {
      const std::string path = ReadAsciiz(r.ds, r.dx);
      if (r.al() == 0x00) {
        std::uint8_t attr;
        const auto err = GetAttributes(path, attr);
        SetResult(r, err);
        if (!err) r.cx = attr;
      } else if (r.al() == 0x01) {
        SetResult(r, SetAttributes(path, r.cl()));
      } else {
        SetResult(r, Fail(kInvalidFunction));
      }
      return;
    }
    case 0x44: {
      if (r.al() == 0x00) {
        std::uint16_t info;
        const auto err = DeviceInfo(r.bx, info);
        SetResult(r, err);
        if (!err) r.dx = info;
      } else if (r.al() == 0x08) {  // removable media?
        Charge();
        const int d = r.bl() == 0 ? current_drive_ : r.bl() - 1;
        if (!drive(d)) {
          SetResult(r, Fail(kInvalidDrive));
        } else {
          SetResult(r, kOk);
          r.ax = drive(d)->kind() == DriveKind::kFloppy ? 0 : 1;
        }
      } else {
        SetResult(r, Fail(kInvalidFunction));
      }
      return;
    }
    case 0x45: {
      std::uint16_t copy;
      const auto err = Duplicate(r.bx, copy);
      SetResult(r, err);
      if (!err) r.ax = copy;
      return;
    }
    case 0x47: {
      std::string path;
      const auto err = GetCurrentDirectory(r.dl(), path);
      SetResult(r, err);
      if (!err) {
        for (std::size_t i = 0; i < path.size() && i < 63; ++i)
          m.Write8(r.ds, static_cast<std::uint16_t>(r.si + i), static_cast<std::uint8_t>(path[i]));
        m.Write8(r.ds, static_cast<std::uint16_t>(r.si + std::min<std::size_t>(path.size(), 63)),
                 0);
        r.ax = 0x0100;
      }
      return;
    }
    case 0x48: {
      std::uint16_t segment, largest = 0;
      const auto err = Allocate(r.bx, segment, largest);
      SetResult(r, err);
      if (err) {
        r.bx = largest;
      } else {
        r.ax = segment;
      }
      return;
    }
    case 0x49:
      SetResult(r, Free(r.es));
      return;
    case 0x4A: {
      std::uint16_t largest;
      const auto err = Resize(r.es, r.bx, largest);
      SetResult(r, err);
      if (err) r.bx = largest;
      return;
    }
    case 0x4B: {
      if (r.al() != 0x00) {
        SetResult(r, Fail(kInvalidFunction));
        return;
      }
      const std::string path = ReadAsciiz(r.ds, r.dx);
      const std::uint16_t tail_off = m.Read16(r.es, static_cast<std::uint16_t>(r.bx + 2));
      const std::uint16_t tail_seg = m.Read16(r.es, static_cast<std::uint16_t>(r.bx + 4));
      const std::uint8_t n = std::min<std::uint8_t>(m.Read8(tail_seg, tail_off), 126);
      std::string tail;
      for (std::uint8_t i = 0; i < n; ++i)
        tail += static_cast<char>(m.Read8(tail_seg, static_cast<std::uint16_t>(tail_off + 1 + i)));
      // The child may call DOS with any registers; the caller's come back as DOS keeps them.
      const Regs saved = r;
      const auto err = Exec(path, tail);
      r = saved;
      SetResult(r, err);
      return;
    }
    case 0x4C:
      Terminate(r.al());
    case 0x4D:
      r.ax = TakeExitStatus();
      return;
    case 0x4E:
    case 0x4F: {
      FindBlock block;
      m.ReadBlock(dta_segment_, dta_offset_, block.bytes);
      const auto err =
          r.ah() == 0x4E ? FindFirst(ReadAsciiz(r.ds, r.dx), r.cl(), block) : FindNext(block);
      SetResult(r, err);
      m.WriteBlock(dta_segment_, dta_offset_, block.bytes);
      return;
    }
    case 0x51:
    case 0x62:
      Charge();
      r.bx = current_psp();
      return;
    case 0x54:
      Charge();
      r.set_al(0);
      return;
    case 0x56:
      r.set_carry(false);
      SetResult(r, Rename(ReadAsciiz(r.ds, r.dx), ReadAsciiz(r.es, r.di)));
      return;
    case 0x57: {
      if (r.al() == 0x00) {
        std::uint16_t time, date;
        const auto err = GetFileTime(r.bx, time, date);
        SetResult(r, err);
        if (!err) {
          r.cx = time;
          r.dx = date;
        }
      } else if (r.al() == 0x01) {
        SetResult(r, SetFileTime(r.bx, r.cx, r.dx));
      } else {
        SetResult(r, Fail(kInvalidFunction));
      }
      return;
    }
    case 0x59:
      Charge();
      r.ax = extended_error_.code;
      r.set_bh(extended_error_.error_class);
      r.set_bl(extended_error_.action);
      r.set_ch(extended_error_.locus);
      return;
    default:
      Charge();
      SetResult(r, Fail(kInvalidFunction));
      r.set_al(0);
      return;
  }
}

}  // namespace pc
