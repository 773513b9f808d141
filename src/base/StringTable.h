// The string table: the texts of the three languages, keyed by id. The English
// text of id N has its Portuguese (BR) text at N + 900 and its Polish text at
// N + 1800. The table is resources/strings.txt, built into the program.
#pragma once

#include <optional>
#include <string>

namespace taleron {

// The raw entry of a table id, if the table has one.
std::optional<std::string> StringTableEntry(int id);

// The text of English id N in the current language (entry N + LanguageOffset).
// A language without that entry shows the English text of N; an id without any
// entry gives an empty text.
std::string ResText(int id);

}  // namespace taleron
