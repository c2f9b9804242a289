// The run-time library's text file, for reading: open, read an integer, skip
// to the next line, close, and the check that raises the error recorded since
// the previous check. Its rules are the layout file's format.
//
// An operation that fails does not stop the reading: it records an error
// code (a later failure replaces it) and returns; Check raises it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TextFile {
public:
    TextFile();
    ~TextFile();  // closes a file still open
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens the named file for reading only, at its start: from the folder,
    // or the board file of that name when the board is held in memory (see
    // board_source.h).
    void Open(const std::string& fileName);
    // Opens bytes in memory as if they were a file (the fuzzers use it).
    void OpenMemory(std::span<const std::uint8_t> data);
    // Reads one integer (blanks, then a token of at most 32 bytes, decimal
    // or $hexadecimal); 0 at the end of the file; records
    // io_code::kInvalidNumeric for a token that is no number.
    std::int32_t ReadInteger();
    // Drops bytes up to and including the next CR, and an LF right after it.
    void SkipLine();
    void Close();
    // Raises EInOutError with the code recorded since the previous check,
    // if there is one, and clears the record. Its FileName is the name last
    // given to Open (empty after OpenMemory), also once the file is closed.
    void Check();

    bool IsOpen() const;

    // Where the last ReadInteger found its number, for tools that point an
    // author at it: the token as it stood in the file (empty when the number
    // came from the end of the file) and the line it began on, counted as a
    // text editor counts them (CR LF, a lone CR and a lone LF each end one),
    // from 1. Reading goes by the rules above whatever these say.
    const std::string& Token() const { return token_; }
    int TokenLine() const { return tokenLine_; }
    // For bytes opened with OpenMemory: where the next byte to read lies,
    // counted from their start (the byte after the last token, for a tool
    // that rewrites that token in place).
    std::size_t MemoryOffset() const { return pos_; }

private:
    int ReadByte();   // the next byte, or -1 at the end (physical end or byte 26)
    int PeekByte();
    void Consume();   // passes over the byte PeekByte gave, counting line ends
    bool Fill();
    bool EnsureOpen();
    void OpenHeld(const std::string& fileName);  // Open, for a board held in memory
    void Release();

    int fd_ = -1;
    bool memory_ = false;
    bool atEnd_ = false;
    int error_ = 0;
    std::vector<std::uint8_t> buffer_;  // the file's window; unused for memory
    const std::uint8_t* data_ = nullptr;  // the bytes not yet consumed are data_[pos_, len_)
    std::size_t len_ = 0;
    std::size_t pos_ = 0;
    int line_ = 1;           // the editor line of the next byte
    bool afterCr_ = false;   // the last byte passed over was a CR
    std::string token_;
    int tokenLine_ = 0;
    std::string fileName_;  // kept by Release: a check after Close still names the file
};
