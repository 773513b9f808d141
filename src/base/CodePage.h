// Single-byte code pages of the program files. Texts are UTF-8 in memory; a
// program file stores them in Windows-1252, or Windows-1250 while the program
// runs in Polish. Every byte value maps to one character and back, so a file
// read and written again keeps its bytes (byte 255 stays byte 255).
#pragma once

#include <string>

namespace taleron {

enum class CodePage { Windows1252, Windows1250 };

// UTF-8 -> code page bytes. A character the code page cannot hold becomes "?".
std::string EncodeCodePage(const std::string& utf8, CodePage cp);
// True when the code page holds every character of the UTF-8 text.
bool CodePageHolds(const std::string& utf8, CodePage cp);
// The UTF-8 text without the characters the code page cannot hold.
std::string KeepCodePageText(const std::string& utf8, CodePage cp);
// Code page bytes -> UTF-8.
std::string DecodeCodePage(const std::string& bytes, CodePage cp);

// The code page of program files for the current language.
CodePage ProgramFileCodePage();

}  // namespace taleron
