#pragma once
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

namespace reelvane {

using BufferAllocator = std::unique_ptr<char[]> (*)(std::size_t size);
std::unique_ptr<char[]> AllocateFromHeap(std::size_t size);

// The directory that holds WIN.INI, with a trailing "/": the user's settings directory of the
// program, created when missing. nullopt when the heap cannot supply the working buffer.
std::optional<QString> GetWindowsDir(BufferAllocator allocate = &AllocateFromHeap);

inline constexpr const char* kDisplaySection = "MCIAVI";
inline constexpr const char* kDisplayKey = "DefaultVideo";
inline constexpr const char* kFullScreenValue = "240 Line Fullscreen";
inline constexpr const char* kWindowValue = "Window";

// The value read from WIN.INI means a normal window only when it is exactly "Window".
bool MeansWindow(const QString& value);

} // namespace reelvane
