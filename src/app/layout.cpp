// PLACEHOLDER until the layout reader lands.
#include "app/uZentil.h"

#include "platform/textfile.h"

void THairForm::LoadLayout(const std::string& FileName) {
    TextFile file;
    file.Open(FileName);
    file.Check();
}
