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
