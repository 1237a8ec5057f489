// The help topics the screens pass to showHelp.
#pragma once

#include <string_view>

namespace lister::helptopic {

inline constexpr std::string_view kContents = "0.00.1";
inline constexpr std::string_view kFormName = "0.06";         // form name prompt
inline constexpr std::string_view kSelectionMenu = "0.06.1";  // list of views, host function 0
inline constexpr std::string_view kViewSequence = "0.06.2";   // field sequence of a view
inline constexpr std::string_view kUnattended = "1.00";       // unattended output question
inline constexpr std::string_view kFormConfirm = "1.07.4";    // form confirmation
inline constexpr std::string_view kCancelMenu = "2.02.3";
inline constexpr std::string_view kPrinterPrompt = "2.03.2";
inline constexpr std::string_view kSelectionTable = "2.03.3";  // table name, drive, deletion
inline constexpr std::string_view kOverview = "2.03.4";        // current selections overview
inline constexpr std::string_view kQueryPrompt = "2.04";
inline constexpr std::string_view kSortScreen = "2.05";
inline constexpr std::string_view kTotals = "2.06";
inline constexpr std::string_view kFieldSpecs = "2.07";
inline constexpr std::string_view kUnattendedOutput = "2.08";  // output menu, unattended run
inline constexpr std::string_view kReportStyle = "2.08.2";
inline constexpr std::string_view kRelations = "4.01";     // relationship menu and checks
inline constexpr std::string_view kViewUpdate = "4.03";    // update question of a view
inline constexpr std::string_view kViewFields = "4.03.2";  // candidate fields of a view
inline constexpr std::string_view kViewFinish = "4.03.3";  // computed rows, finishing
inline constexpr std::string_view kViewSave = "4.03.4";
inline constexpr std::string_view kReportMenu = "4.04";   // field screen, report main menu
inline constexpr std::string_view kExtractMenu = "4.06";  // main menu of an extract

// The host's topics of the lists and the name prompt when the host started the subsystem.
inline constexpr std::string_view kHostLists = "A";      // host function 11
inline constexpr std::string_view kHostAdHoc = "B";      // ad hoc report
inline constexpr std::string_view kHostProcedure = "C";  // report procedure
inline constexpr std::string_view kHostFileName = "D";   // the file name prompt of a host function

}  // namespace lister::helptopic
