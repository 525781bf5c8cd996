#pragma once

#include <string_view>

// Writes one diagnostic line to the console. Never pass a password, a
// password hash or the API key.
void printToConsole(std::string_view line);
