// Enters a folder for as long as the object lives.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

class InFolder {
public:
    explicit InFolder(const std::string& dir) {
        char old[PATH_MAX];
        if (getcwd(old, sizeof old)) old_ = old;
        ok_ = chdir(dir.c_str()) == 0;
    }
    ~InFolder() {
        if (ok_ && !old_.empty() && chdir(old_.c_str()) != 0) {
        }
    }
    bool ok() const { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};
