// Config.ini: the link settings and the two language settings, one key a line
// ("Key:= value") under the line "[APPLICATION SETTINGS]". The file lives in
// the data folder; the writer replaces it whole, the reader fills the settings
// from it at start-up.
#pragma once

#include <cstddef>
#include <string>

#include "base/Language.h"
#include "comm/CommSettings.h"

namespace taleron {

// DataFolder()/Config.ini
std::string ConfigIniPath();

// The largest Config.ini read: the writer's file has about 1.4 KB; a file
// beyond this bound is refused before it is read.
inline constexpr std::size_t kLargestConfigIni = 64u << 10;

// Looks a key up in the file's text, as the settings have always been found:
// the file is read field by field (a line end or a comma ends a field, blanks
// around it are dropped, double quotes around it removed); empty fields and
// fields beginning with "//" are skipped; the first field that contains the
// key, in any letter case, wins. Its value is the lower-cased text after the
// first ":=", less its first character (the blank the writer puts there).
bool FindIniValue(const std::string& fileText, const std::string& key, std::string& value);

// The 47 lines the writer puts into Config.ini, CR LF ended.
std::string ConfigIniText(const CommSettings& comm, const LanguageSettings& lang);

// Sets the defaults (port 1, Modbus ID 254, big-endian, language 0, dialog not
// shown), then reads the file. A file that cannot be read, or a value that
// does not fit its setting, shows the failure (error icon, "Taleron") and
// leaves the settings not yet read at their defaults. A file without the
// "[APPLICATION SETTINGS]" line gives the defaults without a message.
void ReadConfigIni(CommSettings& comm, LanguageSettings& lang, const std::string& path);
// The same over the text of a file already read.
void ParseConfigIni(CommSettings& comm, LanguageSettings& lang, const std::string& fileText);
void ReadConfigIni();

// Rewrites the file from the settings, then applies the link settings to the
// serial port. A failure shows its description (error icon, "Taleron"), keeps
// the previous file whole and applies nothing; the result tells which.
bool WriteConfigIni(CommSettings& comm, const LanguageSettings& lang, const std::string& path);
void WriteConfigIni();

}  // namespace taleron
