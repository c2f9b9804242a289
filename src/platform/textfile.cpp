// PLACEHOLDER until the text-file reader lands.
#include "platform/textfile.h"

#include "platform/exceptions.h"

TextFile::TextFile() = default;
TextFile::~TextFile() = default;
void TextFile::Open(const std::string&) { error_ = 2; }
void TextFile::OpenMemory(std::span<const std::uint8_t>) {}
std::int32_t TextFile::ReadInteger() { return 0; }
void TextFile::SkipLine() {}
void TextFile::Close() {}
void TextFile::Check() {
    if (error_) {
        const int code = error_;
        error_ = 0;
        throw EInOutError(code);
    }
}
bool TextFile::IsOpen() const { return false; }
int TextFile::ReadByte() { return -1; }
int TextFile::PeekByte() { return -1; }
bool TextFile::Fill() { return false; }
