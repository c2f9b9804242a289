// The program's state as one line of JSON, keyed by the documented field names.
#pragma once

#include <string>

#include "common/session.h"

std::string StateJson(HeadlessSession& session);
