// The string table: the three languages, the fallback to English, and that
// every id the code looks up is in the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/Language.h"
#include "base/StringTable.h"

namespace taleron {
namespace {

class LanguageScope {
public:
    explicit LanguageScope(int offset) : saved_(Language().LanguageOffset) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
    }
    ~LanguageScope() { Language().LanguageOffset = saved_; }

private:
    int16_t saved_;
};

TEST(StringTable, SampleRowsInEachLanguage) {
    struct Row {
        int id;
        const char* english;
        const char* portuguese;
        const char* polish;
    };
    const Row rows[] = {
        {101, "&File", "&Arquivo", "Plik"},
        {102, "&New", "&Novo", "Nowy"},
        {2000, "New", "Novo", "Nowy"},
        {4084, "&OK", "Aprovaçao", "&OK."},
        {4211, "Do you want to save the changes you made?", "Gostaria de salvar as alteraçoes realizadas?",
         "Czy chces zapisać zmiany?"},
    };
    for (const Row& r : rows) {
        {
            LanguageScope scope(0);
            EXPECT_EQ(ResText(r.id), r.english) << r.id;
        }
        {
            LanguageScope scope(900);
            EXPECT_EQ(ResText(r.id), r.portuguese) << r.id;
        }
        {
            LanguageScope scope(1800);
            EXPECT_EQ(ResText(r.id), r.polish) << r.id;
        }
    }
}

TEST(StringTable, MissingEntriesAndOddOffsetsShowEnglish) {
    {
        LanguageScope scope(1800);
        EXPECT_EQ(ResText(8000), "New");  // no Polish entry: the English text, never the number
        // The Polish ids of the Transfer menu would fall on the English toolbar tips.
        EXPECT_EQ(ResText(201), "Transmisja");
        EXPECT_EQ(ResText(2001), "Otwórz");
    }
    for (int offset : {5, -900, 32000}) {
        LanguageScope scope(offset);
        EXPECT_EQ(ResText(4226), "Unable to open file.") << offset;
    }
    EXPECT_EQ(ResText(9999), "");
    EXPECT_FALSE(LanguageEntry(4226).has_value());
}

TEST(StringTable, TextIdOfProperty) {
    struct Case {
        const char* text;
        int id;
    } cases[] = {{"4084", 4084}, {"  101", 101}, {"102abc", 102}, {"&File", 0}, {"-", 0},
                 {"", 0},        {"0", 0},       {"2.5", 2},      {"3.5", 4},   {"-5", 0}};
    for (const Case& c : cases) EXPECT_EQ(TextIdOf(c.text), c.id) << c.text;
}

std::string SourceDir() {
    const char* dir = std::getenv("TALERON_SOURCE_DIR");
    return dir ? dir : "";
}

// The table file stays one entry a line, sorted by id, each id once, so that
// entries added on several branches merge cleanly.
TEST(StringTable, FileIsSortedWithUniqueIds) {
    if (SourceDir().empty()) GTEST_SKIP() << "TALERON_SOURCE_DIR not set";
    std::ifstream in(SourceDir() + "/resources/strings.txt");
    ASSERT_TRUE(in);
    std::string line;
    int previous = 0, lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << "line " << lineNo;
        int id = std::stoi(line.substr(0, tab));
        EXPECT_GT(id, previous) << "line " << lineNo;
        previous = id;
    }
}

// Every id the code looks up (ResText(N), SetTextId(x, N), SetTipId(x, N))
// has its English text and its Portuguese (BR) and Polish texts.
TEST(StringTable, EveryIdTheCodeUsesIsTranslated) {
    if (SourceDir().empty()) GTEST_SKIP() << "TALERON_SOURCE_DIR not set";
    const std::regex call(R"((?:ResText\(|Set(?:Text|Tip)Id\([^,()]+,\s*)(\d+)\s*\))");
    std::set<int> ids;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() + "/src")) {
        if (!entry.is_regular_file()) continue;
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
            ids.insert(std::stoi((*it)[1]));
    }
    EXPECT_TRUE(ids.count(4226)) << "the scan found none of the known look-ups";
    for (int id : ids) {
        EXPECT_TRUE(StringTableEntry(id).has_value()) << "English " << id;
        for (int offset : {900, 1800}) {
            LanguageScope scope(offset);
            EXPECT_TRUE(LanguageEntry(id).has_value()) << "offset " << offset << " id " << id;
        }
    }
}

}  // namespace
}  // namespace taleron
