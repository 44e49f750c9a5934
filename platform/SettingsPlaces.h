#pragma once
// Where the program keeps its settings files.
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

namespace reelvane {

// The directory of the running executable, with a trailing "/". The program's own settings
// file lives there, so a copy of the program carries its stored videos with it.
QString ProgramDir();

// True when `programDir` is the bin folder of an install prefix: the prefix beside it holds the
// program's desktop entry, share/applications/reelvane.desktop, as `cmake --install` and the
// package put it (/usr/bin, /usr/local/bin, ~/.local/bin alike).
bool IsInstalledCopy(const QString& programDir);

// The folder that holds RVDECK.INI, with a trailing "/". An installed copy keeps the stored
// videos per user in `userSettingsDir` (beside WIN.INI): its program folder belongs to the
// system, or at least is no place for data. Every other copy is portable and keeps them in
// `programDir`, so a build folder or a copy on a USB stick carries its slots with it.
QString SlotsFileDir(const QString& programDir, const QString& userSettingsDir);

// An installed copy that finds no RVDECK.INI in `slotsDir` takes a copy of the one an earlier
// version kept beside the program, if there is one, so no stored slot is lost by the move.
void AdoptEarlierSlotsFile(const QString& programDir, const QString& slotsDir);

// The user's settings directory for the program, with a trailing "/":
// $XDG_CONFIG_HOME/reelvane/, or ~/.config/reelvane/ when that variable is unset, empty or not
// an absolute path. Created when missing.
QString UserSettingsDir();

// The working buffer GetWindowsDir builds the name in. Tests supply one that fails, as an
// exhausted heap would.
using BufferAllocator = std::unique_ptr<char[]> (*)(std::size_t size);
std::unique_ptr<char[]> AllocateFromHeap(std::size_t size);

// The directory that holds WIN.INI, with a trailing "/": UserSettingsDir(). nullopt when the
// heap cannot supply the working buffer. A null allocator means AllocateFromHeap.
std::optional<QString> GetWindowsDir(BufferAllocator allocate = &AllocateFromHeap);

// `dir` with a trailing "/"; an empty name becomes "/", one already ending in "/" is kept.
QString WithTrailingSlash(const QString& dir);

} // namespace reelvane
