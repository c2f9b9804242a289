// The error classes that the run-time and class-library stand-ins raise.
// Every error that leaves an event handler becomes one message box, showing
// Message(), from the application's default handling.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // The file the error concerns, as its reader was given the name; empty
    // where none is known. The box shows Message() alone; the line on
    // standard error names the file too (see ErrorLine).
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

private:
    std::string message_;
    std::string fileName_;
};

// The run-time library's numeric I/O codes that this program raises. The
// numbers are the library's own: a tool or a test that shows a code shows
// the one the original platform gave.
namespace io_code {
constexpr int kFileNotFound = 2;
constexpr int kInvalidFileName = 3;  // also a name whose folder is missing
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
// A failed device read. EIO cannot keep its own number: 5 would read as
// "File access denied".
constexpr int kReadFault = 30;
constexpr int kFileNotOpen = 103;  // never opened, closed, or its open failed
constexpr int kInvalidNumeric = 106;
}  // namespace io_code

// Text-file errors carry the run-time library's numeric code; the message
// follows from it (see InOutErrorMessage).
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int ErrorCode;
};
std::string InOutErrorMessage(int code);

class EStreamError : public Exception { using Exception::Exception; };
// "Cannot open file %s", the name exactly as passed; it is the FileName too.
class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& fileName);
};
// "Stream read error": the file ends before the data it promises.
class EReadError : public EStreamError {
public:
    EReadError();
};
// "Bitmap image is not valid".
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic();
};
// "Out of system resources": a picture too large to hold.
class EOutOfResources : public Exception {
public:
    EOutOfResources();
};
// "Win32 Error.  Code: %d.\n%s".
class EWin32Error : public Exception {
public:
    EWin32Error(int code, const std::string& text);
};
