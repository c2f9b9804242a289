// Messages of the stand-in error classes.
#include "platform/exceptions.h"

// Only five codes have their own text; any other, kReadFault and kFileNotOpen included, reads "I/O
// error N", e.g. 103 gives "I/O error 103".
std::string InOutErrorMessage(int code) {
    switch (code) {
    case io_code::kFileNotFound: return "File not found";
    case io_code::kInvalidFileName: return "Invalid filename";
    case io_code::kTooManyOpenFiles: return "Too many open files";
    case io_code::kAccessDenied: return "File access denied";
    case io_code::kInvalidNumeric: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

// ErrorCode keeps the raw code, so callers can test it without parsing the message.
EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)), ErrorCode(code) {}
// The name appears in the message exactly as passed, and is also stored so FileName() returns it.
EFOpenError::EFOpenError(const std::string& fileName) : EStreamError("Cannot open file " + fileName) {
    SetFileName(fileName);
}
EReadError::EReadError() : EStreamError("Stream read error") {}
EInvalidGraphic::EInvalidGraphic() : Exception("Bitmap image is not valid") {}
EOutOfResources::EOutOfResources() : Exception("Out of system resources") {}
// Code 5 with text "X" gives "Win32 Error.  Code: 5." followed by a line break and "X".
EWin32Error::EWin32Error(int code, const std::string& text)
    : Exception("Win32 Error.  Code: " + std::to_string(code) + ".\n" + text) {}
