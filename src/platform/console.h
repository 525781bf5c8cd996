#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most characters a printed or shown failure text keeps.
constexpr std::size_t MaxShownCharacters = 400;

// A text as it may go to the console or the screen: control characters
// escaped ("\n", "\x1b", "\u009b"), bytes that are not UTF-8 as "\xff", and
// at most MaxShownCharacters characters, a longer text cut and marked with
// how long it was. A text that already fits comes back unchanged.
std::string printableText(std::string_view text);

// Writes one diagnostic line to the console, as printableText makes it.
// Never pass a password, a password hash or the API key.
void printToConsole(std::string_view line);
