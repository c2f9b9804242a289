// Makes a folder the current one for as long as the object lives: the
// program reads its files by bare name, so tools and tests run it inside
// the folder that holds them.
#pragma once

#include <filesystem>

class InFolder {
public:
    // Throws std::filesystem::filesystem_error when the folder cannot be entered.
    explicit InFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path old_;
};
