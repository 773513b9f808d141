// The built shared library as the application loads it: exactly the exported
// names are visible, and power-up, a step and the screen copy work through them.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "simvane.h"

namespace {

// Names of the functions and data a shared object defines for others.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    // Reads the whole file into memory. A file shorter than an ELF header returns an empty set,
    // and the equality test then fails.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    // Only 64-bit ELF files are parsed.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
    // A header index past the file end gives a zeroed header, whose type is never SHT_DYNSYM.
    auto section = [&](size_t i) {
        Elf64_Shdr sh{};
        size_t at = eh.e_shoff + i * eh.e_shentsize;
        if (at + sizeof sh <= file.size()) std::memcpy(&sh, file.data() + at, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        // In a dynamic symbol table, sh_link is the index of the section holding its names.
        Elf64_Shdr strtab = section(sh.sh_link);
        for (size_t off = sh.sh_offset; off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + off, sizeof sym);
            int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined entries (imports), local entries and unnamed entries are skipped, leaving
            // only what the object defines for others.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) || sym.st_name == 0) continue;
            // st_name is an offset into the string table; the name runs to its terminating NUL.
            names.insert(std::string(file.data() + strtab.sh_offset + sym.st_name));
        }
    }
    return names;
}

// The comparison is for equality, so a stray exported helper or a missing entry point both fail.
const std::set<std::string> kExported = {
    "EndDLLTimer",        "InitialiseDLL",       "ResetNewKeyCode",       "RunInfiniteLoopFunction",
    "SetNewKeyCode",      "StartDLLTimer",       "UpdateInputs_Base",     "UpdateInputs_ExtA",
    "UpdateInputs_ExtB",  "UpdateInputs_ExtC",   "UpdateOutputs_Base",    "UpdateOutputs_ExtA",
    "UpdateOutputs_ExtB", "UpdateOutputs_ExtC",  "UpdateVoltage_Base",    "UpdateVoltage_ExtA",
    "UpdateVoltage_ExtB", "UpdateVoltage_ExtC",  "SimvaneTimerTick",      "SimvaneSetTimeSources",
    "SimvaneGetScreen",   "SimvaneInterfaceVersion", "SimvaneFileError",
};

TEST(SimvaneLibrary, ExportsExactlyTheInterface) {
    EXPECT_EQ(DefinedDynamicSymbols(SIMVANE_LIBRARY_PATH), kExported);
}

struct Clock {
    uint32_t ms = 1000;
    static uint32_t Tick(void* c) { return static_cast<Clock*>(c)->ms; }
};

// The dlsym result is cast to the pointer type of the header's declaration, so each call is
// checked against simvane.h.
template <typename F>
F Resolve(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}

TEST(SimvaneLibrary, PowerUpStepAndScreenThroughTheLoadedLibrary) {
    // RTLD_NOW resolves every reference at load, so an unresolved one fails here. RTLD_LOCAL keeps
    // the library's symbols out of the global lookup scope used by later loads.
    void* lib = dlopen(SIMVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const std::string& name : kExported) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;

    auto version = Resolve<decltype(&SimvaneInterfaceVersion)>(lib, "SimvaneInterfaceVersion");
    auto setTime = Resolve<decltype(&SimvaneSetTimeSources)>(lib, "SimvaneSetTimeSources");
    auto init = Resolve<decltype(&InitialiseDLL)>(lib, "InitialiseDLL");
    auto start = Resolve<decltype(&StartDLLTimer)>(lib, "StartDLLTimer");
    auto tick = Resolve<decltype(&SimvaneTimerTick)>(lib, "SimvaneTimerTick");
    auto step = Resolve<decltype(&RunInfiniteLoopFunction)>(lib, "RunInfiniteLoopFunction");
    auto screen = Resolve<decltype(&SimvaneGetScreen)>(lib, "SimvaneGetScreen");
    auto end = Resolve<decltype(&EndDLLTimer)>(lib, "EndDLLTimer");
    auto inputs = Resolve<decltype(&UpdateVoltage_ExtB)>(lib, "UpdateVoltage_ExtB");
    auto outputs = Resolve<decltype(&UpdateOutputs_Base)>(lib, "UpdateOutputs_Base");

    EXPECT_EQ(version(), SIMVANE_INTERFACE_VERSION);
    Clock clock;
    // Only a tick source is given; the local-time source is null.
    setTime(&Clock::Tick, nullptr, &clock);

    QTemporaryDir dir;
    std::string image = dir.filePath("prog.LAD").toStdString();
    std::vector<char> app(4082, 0);
    { std::ofstream(image, std::ios::binary).write(app.data(), static_cast<std::streamsize>(app.size())); }
    init(image.c_str(), 1);
    start();
    // Both channels of extension B get a count of 500.
    inputs(500, 500);

    std::vector<uint32_t> pixels(243 * 308, 0);
    // A stride of 243 × 4 bytes means tightly packed 32-bit pixels.
    SimvaneSurface surface{pixels.data(), 243, 308, 243 * 4};
    // 24 ticks of 50 ms are 1200 ms, with a step after each.
    for (int i = 0; i < 24; ++i) {
        clock.ms += 50;
        tick();
        ASSERT_EQ(step(&surface), 0);
    }
    EXPECT_EQ(outputs(), 0);
    uint16_t cells[48];
    uint8_t icons[28];
    screen(cells, icons);
    std::string firstRow;
    // Cells 1..6 of row 0 are read; cell 0 is skipped because the blinking cursor can replace its
    // letter.
    for (int i = 1; i < 7; ++i) firstRow += static_cast<char>(cells[i]);
    EXPECT_EQ(firstRow, "ROGRAM");
    // With 12 cells per row, cell 12 starts row 1, which is RUN.
    EXPECT_EQ(cells[12], 'R');
    // Pixel (22, 140) must be opaque black.
    EXPECT_EQ(pixels[140 * 243 + 22], 0xFF000000u) << "the P of PROGRAM is drawn";
    screen(nullptr, nullptr);
    end();

    std::ifstream back(image, std::ios::binary | std::ios::ate);
    // Opening with ios::ate puts the position at the end, so tellg is the size: 8164 is twice the
    // 4082 bytes written.
    EXPECT_EQ(static_cast<long>(back.tellg()), 8164L);
    dlclose(lib);
}

} // namespace
