#pragma once
// The program's error types. Handlers catch them by type: opening a video catches device
// errors only, so the types must stay distinct.
#include <stdexcept>
#include <string>

namespace reelvane {

// Base of every error the program raises itself; what() is the text the user sees.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A media device error: a failed open, or a command sent to a closed device.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// An open that a later open, a close or the device's end took over while it was preparing
// its file. Its caller ends quietly: the device belongs to whatever came after, and the
// window the open was for may be gone.
class EMCIOpenSuperseded : public EMCIDeviceError {
public:
    EMCIOpenSuperseded() : EMCIDeviceError("The open was superseded") {}
};

// An open the user gave up (Esc) while it was preparing its file. Nothing failed: the
// device stays closed, as the open left it, and its caller says nothing.
class EMCIOpenCancelled : public EMCIDeviceError {
public:
    EMCIOpenCancelled() : EMCIDeviceError("The open was cancelled") {}
};

// Reading a list item outside the list.
class EStringListError : public Exception {
public:
    EStringListError() : Exception("List index out of bounds") {}
};

// A settings file that cannot be written.
class EIniFileError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kNoDeviceOpen = "No MCI device open";

} // namespace reelvane
