// The two text reports: the parameters of every function block and soft text
// message the ladder uses, and the comments of the used elements and of every
// program line. Both print through the page engine.
#pragma once

#include "print/ReportEngine.h"

namespace taleron {

// File > Print > Parameters.
void PrintParametersReport(ProgramModel& doc, PrinterProvider& printers);
// The sections in their calling order (the driver counts two unprinted lines
// between the compare blocks and the soft text messages).
void PrintTimeSwitchParameters(ReportRun& run);
void PrintTimerParameters(ReportRun& run);
void PrintCounterParameters(ReportRun& run);
void PrintAnalogParameters(ReportRun& run);
void PrintCompareParameters(ReportRun& run);
void PrintSoftTextParameters(ReportRun& run);

// File > Print > Comments.
void PrintCommentsReport(ProgramModel& doc, PrinterProvider& printers);
void PrintCommentSectionTitle(ReportRun& run, const std::string& title);
// The sections in their printing order.
void PrintInputComments(ReportRun& run);
void PrintOutputComments(ReportRun& run);
void PrintAuxRelayComments(ReportRun& run);
void PrintTimerComments(ReportRun& run);
void PrintCounterComments(ReportRun& run);
void PrintCompareComments(ReportRun& run);
void PrintAnalogComments(ReportRun& run);
void PrintTimeSwitchComments(ReportRun& run);
void PrintSoftTextComments(ReportRun& run);
void PrintZKeyComments(ReportRun& run);
void PrintLineComments(ReportRun& run);

}  // namespace taleron
