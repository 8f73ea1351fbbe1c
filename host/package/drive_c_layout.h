// The package as it stands on drive C after installation: built from apps/package at build time
// (program files for every built-in program, data files, start batch files), and copied into a
// folder of the user's on first use so that high scores and menu pages persist.
#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "host/package/part_file.h"

namespace pc {
class ProgramRegistry;
class Settings;
}  // namespace pc

namespace host {

// Writes the drive-C tree described by `manifest_path` into `target`; returns an error text or "".
std::string BuildDriveC(const std::string& source_root, const std::string& manifest_path,
                        const std::string& target, const pc::ProgramRegistry& programs);

// Writes the whole of the file `from` into the new file open as `to`; false, with `ec` set, when
// it cannot.
using FileCopy = std::function<bool(const std::string& from, int to, std::error_code& ec)>;
bool CopyWholeFile(const std::string& from, int to, std::error_code& ec);

// Where the tests step into the first start, to change the folders at that very moment.
struct FirstStartSeams {
  FileCopy copy = CopyWholeFile;
  // Called with each entry of the package as it is listed, before it is looked at.
  std::function<void(const std::string& package_path)> listed;
  PartFileOptions part;
};

// Copies every file of `template_dir` that `user_dir` does not have yet (never overwriting
// what the user's drive holds); returns an error text or "". Each file gets its name only when
// it is complete, so that starts at the same time may copy together and a start that was
// interrupted leaves nothing partial for the next one, which copies what is still missing.
// Below `user_dir` (which may itself be a link) nothing is written through a symbolic link: a
// link in place of a folder or file of the package is left as it is and added to `links`.
std::string CopyMissingFiles(const std::string& template_dir, const std::string& user_dir,
                             std::vector<std::string>* links = nullptr,
                             const FirstStartSeams& seams = {});

// The folder of the user's drive C: $TBX_HOME, or $XDG_DATA_HOME/tbx/C, or ~/.local/share/tbx/C.
std::string UserDriveCFolder();
// Where the window and the terminal put printer 1's jobs: the folder "Ausdrucke" beside the
// user's drive C.
std::string UserPrintoutFolder();
// The ready drive C this build carries: $TBX_PACKAGE_DIR, else the one beside the running
// binary (PackageFolderBeside).
std::string PackageTemplateFolder();
// Where the package lies for a binary in `binary_dir`: installed (bin/tbx beside
// share/tbx/C) or in the build tree (host/tbx beside package/C); the installed place when
// neither is there.
std::string PackageFolderBeside(const std::string& binary_dir);

// For a run without a program and without drives: brings the user's drive C up to date from
// the template and makes it drive C. Returns an error text or "".
std::string PrepareUserDriveC(pc::Settings& settings);

}  // namespace host
