// Start-up of the windowed program.
#pragma once

namespace taleron {

// Creates the application and its main window and runs until it closes.
int RunApplication(int argc, char* argv[]);

}  // namespace taleron
